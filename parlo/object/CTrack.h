#pragma once
// The tracking front the session facade marks the stages of a class through. It is inert: it takes
// every mark and sends nothing.
#include <cstdint>
#include <string>

#include "ConnParamParser.h"
#include "TrackTypes.h"

namespace Parlo {

class CTrack {
public:
    static CTrack& GetInstance();

    void SetUrl(const std::string& url);
    void SetTerminal(TerminalType type);
    void SetEnv(ZoneFrameEnv env);
    void SetUid(uint32_t uid);
    void SetUserPhoneNumber(const std::string& phone);
    void SetOrderInfo(const std::string& order_id, uint32_t room_id);
    bool Start();
    void Stop();
    bool IsStarted() const;
    bool TrackOrderState(TrackStep step, TrackCode code, int value, const std::string& text);
    bool TrackOrderState(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header);
    bool TrackOrderStateSync(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header,
                             int timeout_ms);
    std::string GetOrderPrefix() const;

private:
    CTrack() = default;
};

}  // namespace Parlo
