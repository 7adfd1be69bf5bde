#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "PushServer.h"
#include "ReliableSdk/CCommonSocket.h"
#include "ReliableSdk/ReliableProtocol.h"
#include "ReliableTestSupport.h"

using namespace ReliableSdk;
using ReliableTest::waitUntil;
using SkyvaneTest::kWaitMs;

namespace {

class StatusLog : public ISocketStatusCallBack {
public:
    void on_socket_status(int status) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
    }
    std::vector<int> take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> out;
        out.swap(m_statuses);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_statuses;
};

// Compares frames without printing their bytes.
::testing::AssertionResult sameFrame(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size();
}

std::string patterned(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
    return s;
}

// A frame with a body of n bytes.
std::string frameOf(size_t body, uint32_t seq, char seed = 'a') {
    return push_test::PushServer::frameBytes(500, 1, 7, seq, patterned(body, seed));
}

class CCommonSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.setSilent(true);  // these tests speak raw bytes
    }
    void TearDown() override { server.stop(); }

    // Connects and returns the server's side of the connection.
    uint64_t connect() {
        const uint64_t before = server.acceptedCount();
        EXPECT_TRUE(socket.Create("127.0.0.1", server.port(), 1000, false));
        EXPECT_TRUE(socket.CreateSuccess(false));
        EXPECT_TRUE(server.waitForConnections(before + 1, kWaitMs));
        const auto ids = server.connections();
        return ids.empty() ? 0 : ids.back();
    }

    // Calls ReceiveMsg until it gives a frame (or the time is up).
    std::string receive(int timeout_ms = kWaitMs) {
        std::string frame;
        waitUntil(
            [&] {
                int size = sizeof(area);
                if (!socket.ReceiveMsg(area, &size)) return false;
                frame.assign(reinterpret_cast<char*>(area), static_cast<size_t>(size));
                return true;
            },
            timeout_ms);
        return frame;
    }

    ReliableTest::SdkLogCapture log;
    push_test::PushServer server;
    StatusLog statuses;
    CCommonSocket socket{&statuses};
    unsigned char area[kMaxFrameBytes];
};

}  // namespace

TEST_F(CCommonSocketTest, TwoFramesInOneReadComeOutOfTwoCalls) {
    const uint64_t peer = connect();
    EXPECT_EQ(statuses.take(), (std::vector<int>{CCommonSocket::STATUS_CONNECTED}));
    const std::string first = frameOf(20, 1), second = frameOf(30, 2, 'k');
    ASSERT_TRUE(server.sendRaw(peer, first + second));
    EXPECT_TRUE(sameFrame(receive(), first));
    EXPECT_EQ(socket.buffered_count(), static_cast<int>(second.size())) << "both arrived in the first read";
    int size = sizeof(area);
    ASSERT_TRUE(socket.ReceiveMsg(area, &size));
    EXPECT_TRUE(sameFrame(std::string(reinterpret_cast<char*>(area), size), second));
    size = sizeof(area);
    EXPECT_FALSE(socket.ReceiveMsg(area, &size));
}

TEST_F(CCommonSocketTest, FrameAcrossTheRingsEndComesOutWholeAndInOrder) {
    const uint64_t peer = connect();
    // 65526 bytes of frames put the next one 10 bytes before the ring's end.
    std::vector<std::string> frames = {frameOf(kMaxBodyBytes, 1, 'a'), frameOf(kMaxBodyBytes, 2, 'b'),
                                       frameOf(kMaxBodyBytes, 3, 'c'), frameOf(16362 - 16, 4, 'd')};
    size_t total = 0;
    for (const std::string& f : frames) total += f.size();
    ASSERT_EQ(total, 65526u);
    frames.push_back(frameOf(100 - 16, 5, 'e'));
    frames.push_back(frameOf(40, 6, 'f'));
    std::string all;
    for (const std::string& f : frames) all += f;
    ASSERT_TRUE(server.sendRaw(peer, all));
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 4) {
            EXPECT_EQ(socket.read_position(), 65526);
        }
        EXPECT_TRUE(sameFrame(receive(), frames[i])) << "frame " << i;
    }
    EXPECT_EQ(socket.read_position(), (65526 + 100 + 56) % CCommonSocket::kRingBytes);
}

TEST_F(CCommonSocketTest, PartialFrameWaitsForItsLastByte) {
    const uint64_t peer = connect();
    const std::string frame = frameOf(50, 1);
    ASSERT_TRUE(server.sendRaw(peer, frame.substr(0, frame.size() - 1)));
    ASSERT_TRUE(waitUntil([&] {
        int size = sizeof(area);
        EXPECT_FALSE(socket.ReceiveMsg(area, &size));
        return socket.buffered_count() == static_cast<int>(frame.size() - 1);
    }));
    EXPECT_TRUE(log.contains("waiting the full package", SDK_LOG_NOTICE));
    ASSERT_TRUE(server.sendRaw(peer, frame.substr(frame.size() - 1)));
    EXPECT_TRUE(sameFrame(receive(), frame));
}

TEST_F(CCommonSocketTest, LengthFieldsOutOfRangeDiscardWhatIsHeld) {
    for (uint32_t length : {0u, kMaxLengthField + 1}) {
        const uint64_t peer = connect();
        std::string bad = frameOf(20, 1);
        bad[0] = static_cast<char>(length >> 24);
        bad[1] = static_cast<char>(length >> 16);
        bad[2] = static_cast<char>(length >> 8);
        bad[3] = static_cast<char>(length);
        ASSERT_TRUE(server.sendRaw(peer, bad + frameOf(10, 2)));
        ASSERT_TRUE(waitUntil([&] {
            int size = sizeof(area);
            EXPECT_FALSE(socket.ReceiveMsg(area, &size));
            return log.contains("packsize invalid", SDK_LOG_ERROR);
        }))
            << length;
        EXPECT_EQ(socket.buffered_count(), 0) << "the frame after it went too";
        EXPECT_EQ(socket.socket_status(), CCommonSocket::STATUS_CONNECTED) << "the connection stays";
        const std::string good = frameOf(30, 3);
        ASSERT_TRUE(server.sendRaw(peer, good));
        EXPECT_TRUE(sameFrame(receive(), good)) << length;
        socket.Destroy(false, CCommonSocket::DESTROY_SHUTDOWN);
    }
}

TEST_F(CCommonSocketTest, LengthFieldTooShortForAHeaderSkipsThatFrameOnly) {
    const uint64_t peer = connect();
    std::string five = std::string("\x00\x00\x00\x05", 4) + "12345";
    const std::string good = frameOf(30, 3);
    ASSERT_TRUE(server.sendRaw(peer, five + good));
    EXPECT_TRUE(sameFrame(receive(), good));
    EXPECT_TRUE(log.contains("frame skipped", SDK_LOG_ERROR));
    EXPECT_EQ(socket.socket_status(), CCommonSocket::STATUS_CONNECTED);
}

TEST_F(CCommonSocketTest, FullSendBufferToAPeerThatReadsNothingDropsTheLink) {
    server.setPauseReading(true);
    connect();
    statuses.take();
    const std::string chunk(8000, 'x');
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    // Fill the system's buffers until bytes stay pending.
    for (int i = 0; i < 20000 && socket.out_buf_len() == 0; ++i) ASSERT_TRUE(socket.SendMsg(bytes, 8000));
    ASSERT_GT(socket.out_buf_len(), 0);
    if (socket.out_buf_len() < 300) {
        ASSERT_TRUE(socket.SendMsg(bytes, 300 - socket.out_buf_len()));
    }
    ASSERT_GE(socket.out_buf_len(), 300);
    statuses.take();
    EXPECT_FALSE(socket.SendMsg(bytes, 8000));
    EXPECT_EQ(statuses.take(), (std::vector<int>{CCommonSocket::STATUS_CLOSED, CCommonSocket::STATUS_LOST}));
    EXPECT_EQ(socket.socket_status(), CCommonSocket::STATUS_LOST);
    EXPECT_FALSE(socket.SendMsg(bytes, 10)) << "nothing goes out without a connection";
}

TEST_F(CCommonSocketTest, ReconnectsAtMostOncePerInterval) {
    // An interval longer than any stall of a loaded machine: the second call below falls inside it.
    socket.set_reconnect_interval_ms(kWaitMs);
    connect();
    const uint16_t port = server.port();
    server.stop();
    ASSERT_TRUE(waitUntil([&] {
        int size = sizeof(area);
        socket.ReceiveMsg(area, &size);
        return socket.socket_status() == CCommonSocket::STATUS_LOST;
    }));
    statuses.take();
    EXPECT_FALSE(socket.Reconnect());
    EXPECT_EQ(socket.reconnect_count(), 1);
    EXPECT_EQ(statuses.take(), (std::vector<int>{CCommonSocket::STATUS_CLOSED, CCommonSocket::STATUS_LOST}));
    EXPECT_FALSE(socket.Reconnect());
    EXPECT_EQ(socket.reconnect_count(), 1) << "a second call within the interval makes no attempt";
    EXPECT_TRUE(statuses.take().empty());
    // The interval over (cut to nothing), the next call tries again.
    socket.set_reconnect_interval_ms(0);
    ASSERT_TRUE(server.start(port));
    server.setSilent(true);
    ASSERT_TRUE(waitUntil([&] { return socket.Reconnect(); }));
    EXPECT_EQ(socket.socket_status(), CCommonSocket::STATUS_RECONNECTED);
    EXPECT_EQ(socket.reconnect_count(), 0);
    EXPECT_EQ(statuses.take().back(), CCommonSocket::STATUS_RECONNECTED);
}

TEST_F(CCommonSocketTest, ReconnectDropsAFrameCutByTheDrop) {
    socket.set_reconnect_interval_ms(0);
    const uint64_t peer = connect();
    const std::string whole = frameOf(20, 1), cut = frameOf(40, 2);
    ASSERT_TRUE(server.sendRaw(peer, whole + cut.substr(0, 25)));
    EXPECT_TRUE(sameFrame(receive(), whole));
    ASSERT_TRUE(waitUntil([&] {
        int size = sizeof(area);
        EXPECT_FALSE(socket.ReceiveMsg(area, &size));
        return socket.buffered_count() == 25;
    }));
    server.dropLink(peer);
    ASSERT_TRUE(waitUntil([&] {
        int size = sizeof(area);
        socket.ReceiveMsg(area, &size);
        return socket.socket_status() == CCommonSocket::STATUS_LOST;
    }));
    ASSERT_TRUE(socket.Reconnect());
    EXPECT_EQ(socket.buffered_count(), 0) << "the partial frame is gone";
    ASSERT_TRUE(server.waitForConnections(2, kWaitMs));
    const std::string fresh = frameOf(30, 3);
    ASSERT_TRUE(server.sendRaw(server.connections().back(), fresh));
    EXPECT_TRUE(sameFrame(receive(), fresh));
}

TEST_F(CCommonSocketTest, HostsFailingTheCheckAreNeverLookedUp) {
    for (const char* host : {"localhost", "push..skyvane.com", "push-.skyvane.com", "skyvane.com.", "PUSH.SKYVANE.COM",
                             "push.skyvane.notatld"}) {
        statuses.take();
        EXPECT_FALSE(socket.Create(host, server.port(), 1000, false)) << host;
        EXPECT_TRUE(log.contains(std::string(" common socket invalid host:") + host)) << host;
        EXPECT_EQ(statuses.take(), (std::vector<int>{CCommonSocket::STATUS_CLOSED})) << host;
    }
    EXPECT_FALSE(log.contains("get host by name")) << "no name was looked up";
    EXPECT_FALSE(socket.Create(nullptr, server.port(), 1000, false));
    EXPECT_TRUE(log.contains(" common socket create server ip zero"));
}
