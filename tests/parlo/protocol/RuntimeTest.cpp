#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "su_platform.h"

namespace {

TEST(ParloRuntime, AddressTextNeedsTwentyFourBytes) {
    su_addr_t a;
    su_set_addr(&a, "127.0.0.1", 8080);
    char small[23];
    EXPECT_EQ(su_addr_to_string(&a, small, sizeof(small)), nullptr);
    char buf[24];
    ASSERT_NE(su_addr_to_string(&a, buf, sizeof(buf)), nullptr);
    EXPECT_STREQ(buf, "127.0.0.1:8080");
    uint16_t port = 0;
    ASSERT_NE(su_addr_to_iport(&a, buf, sizeof(buf), &port), nullptr);
    EXPECT_STREQ(buf, "127.0.0.1");
    EXPECT_EQ(port, 8080);
}

TEST(ParloRuntime, AddressCompareUsesStoredNetworkOrder) {
    su_addr_t a, b;
    su_set_addr(&a, "127.0.0.1", 1);
    su_set_addr(&b, "127.0.0.1", 1);
    EXPECT_EQ(su_addr_cmp(&a, &b), 0);
    EXPECT_EQ(su_addr_eq(&a, &b), 0);
    // Port 1 is stored as 00 01 and port 256 as 01 00: compared unconverted, 256 is the smaller one here.
    su_set_addr(&b, "127.0.0.1", 256);
    EXPECT_EQ(su_addr_cmp(&a, &b), 1);
    EXPECT_EQ(su_addr_eq(&a, &b), -1);
    su_addr_t c;
    std::memset(&c, 0xAB, sizeof(c));
    su_addr_to_addr(&a, &c);
    EXPECT_EQ(su_addr_eq(&a, &c), 0);
}

TEST(ParloRuntime, UdpRoundTripOverLoopback) {
    int32_t rx = -1, tx = -1;
    ASSERT_EQ(su_udp_create(0, &tx), 0);  // unbound socket
    // Find a free port by binding port 0 through the platform, then rebinding through the runtime.
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
    socklen_t len = sizeof(any);
    getsockname(probe, reinterpret_cast<sockaddr*>(&any), &len);
    uint16_t port = ntohs(any.sin_port);
    close(probe);
    ASSERT_EQ(su_udp_create(port, &rx), 0);
    int32_t clash = 0;
    EXPECT_EQ(su_udp_create(port, &clash), -1);
    EXPECT_EQ(clash, -1);

    char buf[64];
    su_addr_t from;
    EXPECT_EQ(su_udp_recv(rx, &from, buf, sizeof(buf), 2), 0);  // time-out
    su_addr_t to;
    su_set_addr(&to, "127.0.0.1", port);
    ASSERT_EQ(su_udp_send(tx, &to, "hello", 5), 5);
    EXPECT_EQ(su_udp_recv(rx, &from, buf, sizeof(buf), 500), 5);
    EXPECT_EQ(std::memcmp(buf, "hello", 5), 0);
    char text[32];
    EXPECT_NE(std::string(su_addr_to_string(&from, text, sizeof(text))).find("127.0.0.1:"), std::string::npos);
    su_socket_destroy(rx);
    su_socket_destroy(tx);
}

TEST(ParloRuntime, TcpListenAcceptAndTalk) {
    int32_t listener = -1;
    uint16_t port = 0;
    // A free port: the runtime binds on every local address, so probe one the same way.
    for (uint16_t p = 23000; p < 23200 && listener < 0; ++p) {
        if (su_tcp_listen_create(p, &listener) == 0) port = p;
    }
    ASSERT_GE(listener, 0);
    int32_t other = -1;
    EXPECT_EQ(su_tcp_listen_create(port, &other), -1);  // taken
    int32_t client = -1;
    ASSERT_EQ(su_tcp_create(&client), 0);
    su_addr_t to;
    su_set_addr(&to, "127.0.0.1", port);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    int server = -1;
    for (int i = 0; i < 100 && server < 0; ++i) {
        server = accept(listener, nullptr, nullptr);
        if (server < 0) su_sleep(0, 10000);
    }
    ASSERT_GE(server, 0);
    EXPECT_EQ(su_tcp_send(client, "ping", 4), 4);
    char buf[8] = {};
    EXPECT_EQ(su_tcp_recv(server, buf, sizeof(buf)), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    EXPECT_EQ(su_socket_noblocking(client), 0);
    EXPECT_EQ(su_tcp_recv(client, buf, sizeof(buf)), -1);  // nothing to read, and it does not block
    close(server);
    su_socket_destroy(client);
    su_socket_destroy(listener);
}

TEST(ParloRuntime, FileReadWriteBounds) {
    TempDir dir;
    file_t f;
    f.fd = -1;
    std::string path = dir.path() + "/data.bin";
    EXPECT_EQ(file_open(&f, "", 0), -2);
    EXPECT_EQ(file_open(&f, nullptr, 0), -2);
    EXPECT_EQ(f.fd, -1);
    char buf[16] = {};
    EXPECT_EQ(file_read(&f, buf, 0, 4), -2);
    EXPECT_EQ(file_write(&f, buf, 0, 4), -2);
    EXPECT_EQ(file_sync(&f), -1);
    std::string too_long(FILE_PATH_CAPACITY, 'a');
    EXPECT_EQ(file_open(&f, too_long.c_str(), 0), -2);

    ASSERT_EQ(file_open(&f, path.c_str(), 0), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's strokes are nobody else's business
    EXPECT_EQ(file_write(&f, "0123456789ABCDEF", 0, 16), 16);
    EXPECT_EQ(file_get_size(&f), 16);
    EXPECT_EQ(file_read(&f, buf, 11, 10), -1);  // 5 bytes before the end
    EXPECT_EQ(file_read(&f, buf, 6, 10), 10);
    EXPECT_EQ(std::string(buf, 10), "6789ABCDEF");
    EXPECT_EQ(file_read(&f, buf, 0, 0), 0);
    EXPECT_EQ(file_sync(&f), 0);
    EXPECT_EQ(file_truncate(&f, 4), 0);
    EXPECT_EQ(file_get_size(&f), 4);

    auto open_fds = [] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
        return n;
    };
    size_t before = open_fds();
    ASSERT_EQ(file_open(&f, path.c_str(), 1), 0);  // reopening closes the old descriptor
    EXPECT_EQ(open_fds(), before);
    EXPECT_EQ(file_write(&f, "x", 0, 1), -1);  // read-only
    file_close(&f);
    EXPECT_EQ(f.fd, -1);
}

TEST(ParloRuntime, FileWriteOfTenMebibytesInPieces) {
    TempDir dir;
    file_t f;
    f.fd = -1;
    std::string path = dir.path() + "/big.bin";
    ASSERT_EQ(file_open(&f, path.c_str(), 0), 0);
    std::vector<unsigned char> data(10u << 20);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(file_write(&f, data.data(), 0, static_cast<int64_t>(data.size())), 10485760);
    std::vector<unsigned char> back(data.size());
    EXPECT_EQ(file_read(&f, back.data(), 0, static_cast<int64_t>(back.size())), 10485760);
    EXPECT_EQ(back, data);
    file_close(&f);
}

TEST(ParloRuntime, DirectoryOperations) {
    TempDir dir;
    const std::string d = dir.path();
    char** empty = su_list_dir(d.c_str());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], nullptr);
    free(empty);

    std::string sub = d + "/sub";
    EXPECT_EQ(su_mkdir(sub.c_str()), 0);
    EXPECT_EQ(su_mkdir(sub.c_str()), -1);
    EXPECT_EQ(su_file_type(sub.c_str()), 2);
    std::string link = d + "/link";
    ASSERT_EQ(symlink(sub.c_str(), link.c_str()), 0);
    EXPECT_EQ(su_file_type(link.c_str()), 2);  // the link is followed

    std::string sock = d + "/sock";
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    std::strncpy(un.sun_path, sock.c_str(), sizeof(un.sun_path) - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&un), sizeof(un)), 0);
    EXPECT_EQ(su_file_type(sock.c_str()), 3);
    close(s);
    EXPECT_EQ(su_file_type((d + "/missing").c_str()), -1);
    EXPECT_EQ(su_file_exist((d + "/missing").c_str()), -1);
    EXPECT_EQ(su_file_exist(sub.c_str()), 0);
    EXPECT_EQ(su_last_mod_time((d + "/missing").c_str()), 0u);
    EXPECT_GT(su_last_mod_time(sub.c_str()), 0u);

    // More than the initial room of 64 entries forces the listing to grow.
    for (int i = 0; i < 100; ++i) {
        file_t f;
        f.fd = -1;
        ASSERT_EQ(file_open(&f, (d + "/f" + std::to_string(i)).c_str(), 0), 0);
        file_close(&f);
    }
    char** names = su_list_dir(d.c_str());
    int count = 0;
    for (char** p = names; *p; ++p, ++count) {
        EXPECT_STRNE(*p, ".");
        EXPECT_STRNE(*p, "..");
        free(*p);
    }
    free(names);
    EXPECT_EQ(count, 103);

    char full[16];
    EXPECT_EQ(su_make_fullname_t("/abc", "def", full, sizeof(full)), 0);
    EXPECT_STREQ(full, "/abc/def");
    EXPECT_EQ(su_make_fullname_t("/abcdefgh", "ijklmnop", full, sizeof(full)), -1);
    EXPECT_EQ(su_delete(link.c_str()), 0);
    EXPECT_EQ(su_delete(sub.c_str()), 0);
    EXPECT_EQ(su_delete(sub.c_str()), -1);

    char* cwd = su_getcwd();
    ASSERT_NE(cwd, nullptr);
    free(cwd);
    char exe[1024];
    EXPECT_EQ(su_get_exe_dir(exe, sizeof(exe)), 0);
    EXPECT_TRUE(std::filesystem::is_directory(exe));
}

void* bump(void* arg) {
    auto* v = static_cast<int*>(arg);
    *v += 1;
    return nullptr;
}

TEST(ParloRuntime, ThreadsLocksAndSleep) {
    int v = 41;
    su_thread_t t = su_create_thread(nullptr, bump, &v);
    EXPECT_EQ(su_join_thread(t), 0);
    EXPECT_EQ(v, 42);
    su_mutex_t* m = su_create_mutex();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(su_mutex_lock(m), 0);
    EXPECT_NE(su_mutex_trylock(m), 0);
    EXPECT_EQ(su_mutex_unlock(m), 0);
    EXPECT_EQ(su_mutex_trylock(m), 0);
    EXPECT_EQ(su_mutex_unlock(m), 0);
    su_destroy_mutex(m);
    su_cond_t* c = su_create_cond();
    su_cond_signal(c);  // nobody waits: lost, and harmless
    su_destroy_cond(c);
    EXPECT_EQ(su_platform_init(), 0);
    EXPECT_EQ(su_platform_uninit(), 0);
    EXPECT_EQ(su_get_local_ip(), 0u);

    uint64_t t0 = su_monotonic_time();
    su_sleep(0, 1200000);  // microseconds past one second carry into seconds
    uint64_t slept = su_monotonic_time() - t0;
    EXPECT_GE(slept, 1200000u);
    EXPECT_NEAR(static_cast<double>(su_cur_time()), static_cast<double>(su_get_sys_time() / 1000), 5.0);
}

uint64_t fixed_wall_clock() { return 42000000; }

TEST(ParloRuntime, WallClockStepsLeaveTheMonotonicClockAlone) {
    uint64_t mono = su_monotonic_time();
    su_set_wall_clock(fixed_wall_clock);
    EXPECT_EQ(su_get_sys_time(), 42000000u);
    EXPECT_EQ(su_cur_time(), 42000u);
    EXPECT_GE(su_monotonic_time(), mono);
    su_set_wall_clock(nullptr);
    EXPECT_GT(su_get_sys_time(), 1600000000ull * 1000000u) << "the system's wall clock again";
}

}  // namespace
