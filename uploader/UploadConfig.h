#pragma once

#include <cstddef>
#include <string>

// The settings of "upload.json": one JSON object with "in_use" (the default environment word),
// "write_log" (0, 1, other), optional "track_url", "upload_back_host" (host[:port], no scheme),
// "ca_file" (a PEM file of CAs trusted beside the system store) and "auth_table_file" (the
// credential table, see AuthTable), and one object per environment word with "caproxy_url",
// "uploader_url" and "fileservice_url".
struct UploadConfig {
    enum class Error {
        None,
        Incorrect,  // "config file is incorrect"
        NoEnv,      // "config file has no env=%s"
    };

    // Built-in destinations when the file names none (our own hosts).
    static constexpr const char* kDefaultTrackUrl = "https://track.skyvane.example";
    static constexpr const char* kDefaultBackHost = "filebak.skyvane.example";
    // The file is read through a buffer of this size.
    static constexpr size_t kReadBufferBytes = 1024;

    std::string in_use;
    bool has_write_log = false;
    int write_log = 0;
    std::string env;  // the environment word in force
    std::string caproxy_url;
    std::string uploader_url;
    std::string fileservice_url;
    std::string track_url;
    std::string upload_back_host;
    std::string ca_file;          // as written (relative paths are the caller's to resolve)
    std::string auth_table_file;  // as written

    // env null: "in_use". has_write_log/write_log are filled as soon as they are read, so the
    // caller can switch its log on before writing the error line.
    Error parse(const char* text, size_t length, const char* env_word);
    // False when the file cannot be opened; error then stays None.
    bool load(const std::string& path, const char* env_word, Error& error);

private:
    template <typename Document>
    Error read(const Document& doc, const char* env_word);
};
