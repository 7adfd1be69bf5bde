// A process that uses the upload library as a caller does, for the restart tests: it registers a
// credential store kept in a file (so tokens survive the process), starts the library, optionally
// queues one file, and waits until a file completes or the time is up.
//
//   upload_test_driver <data dir> <config dir> <store file> <seconds> [file to queue]
//
// Prints "progress <percent>" for every report and exits 0 after a 100, 3 when the time is up.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "upload_sdk.h"

namespace {

// One "<account>\t<token>" line per item, rewritten on every change (owner-only file).
class FileTokenStore : public upload_credential_store {
public:
    explicit FileTokenStore(std::string path) : m_path(std::move(path)) {
        std::ifstream in(m_path);
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) m_items[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    result read_token(const std::string&, const std::string& account, std::string& token) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_items.find(account);
        if (it == m_items.end()) return result::not_found;
        token = it->second;
        return result::ok;
    }
    result write_token(const std::string&, const std::string& account, const std::string& token) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items[account] = token;
        return save() ? result::ok : result::failed;
    }
    result remove_token(const std::string&, const std::string& account) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.erase(account);
        return save() ? result::ok : result::failed;
    }

private:
    bool save() {
        const std::string temp = m_path + ".tmp";
        {
            std::ofstream out(temp, std::ios::trunc);
            for (const auto& item : m_items) out << item.first << '\t' << item.second << '\n';
            if (!out) return false;
        }
        chmod(temp.c_str(), 0600);
        return std::rename(temp.c_str(), m_path.c_str()) == 0;
    }

    std::string m_path;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_items;
};

std::atomic<bool> g_done{false};

void onProgress(const char* path, int percent, void*) {
    std::printf("progress %d %s\n", percent, path);
    std::fflush(stdout);
    if (percent == 100) g_done = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: upload_test_driver <data dir> <config dir> <store file> <seconds> [file]\n");
        return 2;
    }
    FileTokenStore store(argv[3]);
    register_credential_store(&store);
    if (!init_upload_sdk(argv[1], argv[2], nullptr, nullptr)) {
        std::fprintf(stderr, "upload_test_driver: the library did not start\n");
        return 1;
    }
    register_progress(&onProgress, nullptr);
    std::printf("started\n");
    std::fflush(stdout);
    if (argc > 5) {
        std::map<std::string, std::string> headers{
            {"X-Key-Biz", "velto"}, {"X-Key-Uid", "1001"}, {"X-Key-Telephone", "13800138000"}};
        const int result = upload_file(argv[5], headers);
        std::printf("queued %d\n", result);
        std::fflush(stdout);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    while (!g_done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    destroy_upload_sdk();
    return g_done ? 0 : 3;
}
