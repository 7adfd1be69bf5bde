#pragma once

#include <cstdint>

// The push channel's wire format: big-endian frames of a u32 length (the bytes after it), u16 message
// id, u16 channel, u32 uid, u32 sequence number and the body.
namespace ReliableSdk {

// Bytes of the length field, of the whole header, and the least length field a header needs.
constexpr uint32_t kLengthFieldBytes = 4;
constexpr uint32_t kHeaderBytes = 16;
constexpr uint32_t kMinLengthField = kHeaderBytes - kLengthFieldBytes;
// Largest length field a receiver accepts, so the largest frame and body on the wire.
constexpr uint32_t kMaxLengthField = 0x4000;
constexpr uint32_t kMaxFrameBytes = kMaxLengthField + kLengthFieldBytes;
constexpr uint32_t kMaxBodyBytes = kMaxLengthField - kMinLengthField;
// Longest login token carried in reconnect and heartbeat requests, and the heartbeat status buffer.
constexpr uint32_t kTokenCapacity = 512;
constexpr uint32_t kMaxTokenBytes = kTokenCapacity - 1;
constexpr uint32_t kHeartbeatStatusCapacity = 512;
// What a failed block copy returns (the byte stream's short-read result).
constexpr int kParseShort = 0xFFFF;

// Delivery channels.
enum Channel : uint16_t {
    CHANNEL_NOTIFY = 1,    // handed on, never acknowledged
    CHANNEL_RELIABLE = 2,  // acknowledged, each sequence number handed on once
    CHANNEL_SEQUENCE = 3,  // acknowledged, handed on in sequence order without gaps
};

// Transport message ids; every other id carries an application payload.
enum MessageId : uint16_t {
    MSG_COMMON_ACK = 10,
    MSG_RECONNECT_REQ = 11,
    MSG_RECONNECT_RESP = 12,
    MSG_HEARTBEAT_REQ = 13,
    MSG_HEARTBEAT_RESP = 14,
    MSG_STOP_NOTICE = 15,
    MSG_CONNECT_REQ = 16,
    MSG_CONNECT_RESP = 17,
    // The one application message with a trailer: a u32 start sequence after the payload.
    MSG_LOGIN_RESP = 101,
};

// The connect response's result that refuses the connection.
constexpr uint32_t kConnectRefused = 1;

// The first 16 bytes of a frame.
struct MessageHeader {
    uint32_t length = 0;
    uint16_t msgid = 0;
    uint16_t channel = 0;
    uint32_t uid = 0;
    uint32_t seq = 0;
};

// The body of an acknowledgement.
struct CommonAck {
    uint32_t seq = 0;
    uint16_t channel = 0;
};

}  // namespace ReliableSdk
