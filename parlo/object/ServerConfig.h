#pragma once
// The device configuration (codec, camera and audio-processing settings) and its fetch from the
// configuration service.
#include <cstdint>
#include <string>

#include "ConnParamParser.h"
#include "ObjectExport.h"

namespace Parlo {

class PARLO_OBJECT_API ServerConfig {
public:
    struct Config {
        int32_t video_codec = 0;
        int32_t video_width = 160;
        int32_t video_height = 120;
        int32_t video_average_rate = 40;
        int32_t video_max_rate = 64;
        bool enable_video_pacer = true;
        int32_t audio_codec = 120;
        bool enable_combine = false;
        bool enable_vad = true;
        int32_t vad_mode = 0;
        bool enable_agc = true;
        int32_t agc_mode = 2;
        bool enable_ns = true;
        int32_t ns_mode = 5;
        int32_t ns_level = 0;
        bool enable_ec_headset_on = true;
        int32_t ec_mode_headset_on = 1;
        bool enable_ec_headset_off = true;
        int32_t ec_mode_headset_off = 1;
        bool enable_builtin_aec = false;
    };

    struct RequestParam {
        int32_t platform = 0;
        std::string model;
        std::string os_version;
        std::string cpu_model;
        int64_t memory = 0;
        uint32_t uid = 0;
        uint32_t roomid = 0;
        std::string orderid;
    };

    // The configuration service of the production deployment.
    static constexpr const char* kDefaultBaseUrl = "https://rtcconfig.skyvane.com";
    static constexpr const char* kConfigPath = "/client/device/config";

    ServerConfig();
    ~ServerConfig();
    ServerConfig(const ServerConfig&) = delete;
    ServerConfig& operator=(const ServerConfig&) = delete;

    // Scheme and host of the configuration service (https only).
    void SetUrl(const std::string& base_url) { base_url_ = base_url; }
    // Certificates to trust instead of the system's store.
    void SetCaFile(const std::string& ca_file) { ca_file_ = ca_file; }

    // True only when the transfer succeeded, the reply parsed and its "code" was the integer 0; the
    // settings of the reply are applied in any case.
    bool GetServerConfigParam(const RequestParam& param, Config& config, int timeout_ms);
    // Parses the held reply text; true when it is a JSON object with an integer "code".
    bool ParseHttpResponseStr(int& code, std::string& msg, Config& config);
    // The transfer's write function; context is the ServerConfig.
    static size_t net_write_func(char* data, size_t size, size_t count, void* context);

    // The request body of param (compact JSON).
    PARLO_OBJECT_INTERNAL static std::string RequestBody(const RequestParam& param);

private:
    std::string base_url_ = kDefaultBaseUrl;
    std::string ca_file_;
    std::string response_;
};

}  // namespace Parlo
