// libFuzzer target of the push channel's receive path: the input is a run of chunks (a big-endian u16
// length and that many bytes), each a frame as the socket would cut it, possibly cut short or broken.
// Every chunk goes through CMessageParser::parse_message and CReliableWindow::on_recv_message; a chunk
// starting 0xFF also resets the window's start sequence. Checks what the window must keep true: every
// body handed on fits the largest frame and is followed by a NUL, acknowledgements are whole frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ReliableSdk/CMessageParser.h"
#include "ReliableSdk/CReliableWindow.h"
#include "ReliableSdk/IMessageRecver.h"
#include "ReliableSdk/ISocketHandler.h"

using namespace ReliableSdk;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

class FakeSocket : public ISocketHandler {
public:
    int send_message(unsigned char* data, unsigned len) override {
        require(len >= kHeaderBytes && len <= 2048);
        const uint32_t length = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
        require(length + kLengthFieldBytes == len);
        return 0;
    }
    int socket_status() override { return 2; }
    int reconnect_count() override { return 0; }
    int out_buf_len() override { return 0; }
};

class Receiver : public IMessageRecver, public IReliableWindowStatusCallBack {
public:
    void on_message(unsigned short, unsigned char* data, unsigned len) override {
        require(len <= kMaxBodyBytes);
        require(data[len] == '\0');
        volatile unsigned char sink = 0;
        for (unsigned i = 0; i < len; ++i) sink ^= data[i];
        (void)sink;
    }
    void on_window_status(int status) override { require(status >= 0 && status <= 5); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakeSocket socket;
    Receiver receiver;
    CMessageParser parser;
    CReliableWindow window(&socket, &receiver, &receiver, &parser);
    size_t pos = 0;
    while (pos + 2 <= size) {
        size_t n = (size_t(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        if (n > size - pos) n = size - pos;
        // A buffer of exactly the chunk, so a read past its end is caught.
        std::vector<unsigned char> frame(data + pos, data + pos + n);
        pos += n;

        MessageHeader header;
        uint32_t body_len = 0;
        std::vector<unsigned char> body(kMaxBodyBytes);
        const int parsed = parser.parse_message(frame.data(), static_cast<uint32_t>(n), &header, body.data(),
                                                static_cast<uint32_t>(body.size()), &body_len);
        if (parsed != kParseShort) {
            require(parsed == static_cast<int>(body_len));
            require(body_len + kHeaderBytes <= n);
        }
        const int result = window.on_recv_message(frame.data(), static_cast<uint32_t>(n));
        require(result >= CReliableWindow::RECV_OK && result <= CReliableWindow::RECV_CONNECT_REFUSED);
        if (n >= 5 && frame[0] == 0xFF) {
            window.reset_startseq((uint32_t(frame[1]) << 24) | (uint32_t(frame[2]) << 16) | (uint32_t(frame[3]) << 8) |
                                  frame[4]);
        }
    }
    return 0;
}
