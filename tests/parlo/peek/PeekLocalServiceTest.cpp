// skyvane-localservice runs the peek server: the address it prints serves thumbnails of its seeded
// classes to a viewer with the access text it was given, which it writes into the program's "config".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "ChildEnd.h"
#include "PeekTestSupport.h"
#include "api_peek.h"

using peek_test::PeekEvents;
using peek_test::waitUntil;

namespace {

// Runs the server binary as a child process, learns its port from a pipe on the child's standard
// output, and lets one viewer session fetch thumbnails from it through the C API. What the child
// prints is gathered as text, both to find the port in and to show when a check fails. The session
// must be destroyed before the service object ends, and the directory is removed only after the
// child has been waited for.
class LocalService {
public:
    explicit LocalService(const std::string& dir) {
        int out[2];
        // On failure both members stay -1, so the destructor has nothing to stop and peekPort()
        // ends with 0.
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string bin = std::string(SKYVANE_TEST_BINARY_DIR) + "/bin/skyvane-localservice";
            const std::string state = dir + "/state";
            const std::string config = dir + "/config";
            execl(bin.c_str(), bin.c_str(), "--port", "0", "--peek-port", "0", "--peek-access", "local peek text",
                  "--state-dir", state.c_str(), "--write-config", config.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers the
            // child copied from the test process.
            _exit(127);
        }
        // With the parent's copy open, the read end would never report end of file after the child
        // ends.
        close(out[1]);
        fd_ = out[0];
        // The read loop in peekPort() must come back when the pipe is empty; a blocking read would
        // hold the wait past its limit.
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    }
    ~LocalService() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            EXPECT_TRUE(room_test::waitForChildEnd(pid_, nullptr, "skyvane-localservice"));
        }
        if (fd_ >= 0) close(fd_);
    }
    // The port of the "peek tcp://127.0.0.1:<port>" line, 0 when it does not come.
    uint16_t peekPort() {
        // The closing newline keeps a port cut by a read, such as "54" of "54321", from matching
        // early.
        const std::regex line("peek tcp://127\\.0\\.0\\.1:(\\d+)\n");
        std::smatch m;
        waitUntil([&] {
            char buf[4096];
            ssize_t n;
            while ((n = read(fd_, buf, sizeof(buf))) > 0) output_.append(buf, static_cast<size_t>(n));
            return std::regex_search(output_, m, line);
        });
        return std::regex_search(output_, m, line) ? static_cast<uint16_t>(std::stoi(m[1])) : 0;
    }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
};

}  // namespace

TEST(PeekLocalService, ServesSeededClassesWithItsAccessText) {
    // Under TMPDIR (the run's temporary home under scripts/test.sh), so a run cut short leaves nothing in /tmp.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the X characters in place, so the string must be writable. An empty TMPDIR
    // counts as unset.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/skyvane-peek-local.XXXXXX";
    ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
    const std::string dir = tmpl;
    {
        LocalService service(dir);
        const uint16_t port = service.peekPort();
        ASSERT_NE(port, 0) << service.output();
        std::ifstream config(dir + "/config");
        std::stringstream text;
        text << config.rdbuf();
        EXPECT_NE(text.str().find("PEEK_ACCESS=local peek text\n"), std::string::npos) << text.str();

        PeekEvents events;
        peek_handle_t* session = peek_init(&events, PeekEvents::notify, PeekEvents::log);
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(peek_set_access(session, "local peek text"), 0);
        const uint32_t hosts[2] = {10001, 10013};
        ASSERT_EQ(peek_connect(session, 777, "127.0.0.1", port, 2, hosts), 0);
        std::map<uint32_t, uint32_t> rooms;
        EXPECT_TRUE(waitUntil([&] {
            while (peek_frame_t* f = peek_get_frame(session)) {
                // Empty frames are released like the others but do not count as a thumbnail.
                if (f->length > 0) rooms[f->uid] = f->rid;
                peek_release_frame(session, f);
            }
            return rooms.size() == 2;
        }));
        EXPECT_EQ(rooms[10001], 60001u);
        EXPECT_EQ(rooms[10013], 60004u);
        peek_destory(session);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
