/*
 * Exercises WebSocketListener mostly without a connection: the tests call its callbacks by hand,
 * as the transport would, and watch the resulting signals and status. Address parsing and the
 * heartbeat text are checked directly, and only the last test attempts a real connection, to a
 * port where none is expected to succeed.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>

#include "WebSocket/Listener/WebSocketListener.h"

using Lyn::WebSocketListener;

TEST(WebSocketListenerTest, AddressSplitsAtTheLastColon) {
    struct Case {
        const char* address;
        const char* host;
        const char* port;
    };
    // A trailing slash is dropped from the port, and a missing port gives an empty string. In
    // "a:b:12" the split falls at the second colon, leaving "a:b" as host.
    const Case cases[] = {
        {"push.skyvane.com:9669/", "push.skyvane.com", "9669"},
        {"push.skyvane.com:9669", "push.skyvane.com", "9669"},
        {"127.0.0.1:40000", "127.0.0.1", "40000"},
        {":9669", ":9669", ""},  // a colon first keeps the whole text as host
        {"push.skyvane.com", "push.skyvane.com", ""},
        {"a:b:12", "a:b", "12"},
    };
    for (const Case& c : cases) {
        // Host and port are available right after construction; no Connect() is needed.
        WebSocketListener listener(QString::fromLatin1(c.address));
        EXPECT_EQ(listener.host(), QString::fromLatin1(c.host)) << c.address;
        EXPECT_EQ(listener.port(), QString::fromLatin1(c.port)) << c.address;
    }
}

TEST(WebSocketListenerTest, HeartbeatStatusText) {
    WebSocketListener listener(QStringLiteral("127.0.0.1:1"));
    char buffer[512];
    unsigned short len = 0;
    listener.get_heartbeat_status(buffer, sizeof(buffer), len);
    EXPECT_EQ(std::string(buffer, len), "{\"status\":0}");
    listener.setHeartBeatStatus(Lyn::WS_USER_STATUS_IN_CLASS);
    listener.get_heartbeat_status(buffer, sizeof(buffer), len);
    // The length leaves out the terminating NUL: {"status":3} is exactly 12 characters.
    EXPECT_EQ(len, 12);
    EXPECT_EQ(std::string(buffer, len), "{\"status\":3}");
    EXPECT_EQ(buffer[len], '\0');
    // Five bytes hold four characters and the NUL, so the text is cut to {"st and the terminator
    // lands at index 4.
    char small[5];
    listener.get_heartbeat_status(small, sizeof(small), len);
    EXPECT_EQ(len, 4) << "cut to the buffer, never past it";
    EXPECT_EQ(small[4], '\0');
}

TEST(WebSocketListenerTest, EventsBecomeSignalsAndStates) {
    WebSocketListener listener(QStringLiteral("127.0.0.1:1"));
    QSignalSpy connected(&listener, &WebSocketListener::connected);
    QSignalSpy disconnected(&listener, &WebSocketListener::disconnected);
    QSignalSpy reconnected(&listener, &WebSocketListener::reconnected);
    QSignalSpy error(&listener, &WebSocketListener::error);
    QSignalSpy message(&listener, &WebSocketListener::messageReceived);

    listener.on_connect_notify(0);
    EXPECT_EQ(listener.status(), WebSocketListener::STATE_CONNECTED);
    ASSERT_EQ(connected.count(), 1);
    listener.on_reconnect_notify(1);
    EXPECT_EQ(listener.status(), WebSocketListener::STATE_CONNECTED) << "a reconnect keeps the state";
    ASSERT_EQ(reconnected.count(), 1);
    EXPECT_EQ(reconnected.at(0).at(0).toUInt(), 1u);
    for (unsigned code : {1u, 2u, 3u}) {
        // Set again on each turn, since the previous error has already closed the listener and
        // isClosed() would pass without testing this code.
        listener.setStatus(WebSocketListener::STATE_CONNECTED);
        listener.on_error(code);
        EXPECT_TRUE(listener.isClosed()) << "every error leaves nothing connected: " << code;
    }
    EXPECT_EQ(error.count(), 3);
    listener.setStatus(WebSocketListener::STATE_CONNECTED);
    listener.on_disconnect_notify();
    EXPECT_TRUE(listener.statusEquals(WebSocketListener::STATE_CLOSED));
    // Still 1 after three errors and one disconnect, so on_error does not emit disconnected
    // itself.
    EXPECT_EQ(disconnected.count(), 1);

    // The embedded NUL and "tail" are part of the array; subtracting 1 removes only the literal's
    // own terminator. The reported length thus runs past the NUL, and the text must still end
    // there.
    const unsigned char text[] = "{\"a\":\"\xe4\xb8\xad\"}\0tail";
    listener.on_message(120, text, sizeof(text) - 1);
    ASSERT_EQ(message.count(), 1);
    EXPECT_EQ(message.at(0).at(0).toUInt(), 120u);
    EXPECT_EQ(message.at(0).at(1).toString(), QStringLiteral("{\"a\":\"中\"}")) << "cut at the NUL, UTF-8";
    // A null pointer with length 0 is a valid empty message and still emits the signal.
    listener.on_message(121, nullptr, 0);
    EXPECT_TRUE(message.at(1).at(1).toString().isEmpty());
}

TEST(WebSocketListenerTest, ConnectToNothingFailsAndCloses) {
    // Port 1 on loopback refuses at once.
    WebSocketListener listener(QStringLiteral("127.0.0.1:1"));
    QSignalSpy disconnected(&listener, &WebSocketListener::disconnected);
    QSignalSpy failed(&listener, &WebSocketListener::reconnectFailed);
    EXPECT_FALSE(listener.Connect());
    EXPECT_TRUE(listener.isClosed());
    // Read straight after Connect() with no event loop run, so the signal must be emitted before
    // the call returns.
    EXPECT_EQ(disconnected.count(), 1) << "the failed connect's close arrives on the caller's thread";
    // A failed retry reports through reconnectFailed and leaves the listener closed.
    listener.reconnect();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(listener.isClosed());
}
