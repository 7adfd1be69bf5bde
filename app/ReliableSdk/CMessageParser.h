#pragma once

#include <cstdint>

#include "ReliableSdk/ReliableProtocol.h"
#include "wb_stream.h"

namespace ReliableSdk {

// Writes and reads the push channel's frames. Every packer writes a whole frame into the caller's
// buffer: out_len carries the buffer's capacity in and the frame's length out; 0 is success, -1 a frame
// that does not fit (nothing is written then). Requests and acknowledgements are packed in one byte
// stream, application messages in the other, so a sender of application messages and the transport
// thread never share one.
class CMessageParser {
public:
    CMessageParser();
    virtual ~CMessageParser();
    CMessageParser(const CMessageParser&) = delete;
    CMessageParser& operator=(const CMessageParser&) = delete;

    // An application frame; its uid is the one set_uid gave (0 unless set).
    int pack_message(uint32_t channel, uint16_t msgid, uint32_t seq, const unsigned char* payload, uint32_t len,
                     unsigned char* out, uint32_t* out_len);
    int pack_common_ack(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, unsigned char* out,
                        uint32_t* out_len);
    int pack_reconnect_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, const unsigned char* token,
                           uint32_t token_len, unsigned char* out, uint32_t* out_len);
    int pack_connect_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, uint32_t first,
                         uint32_t second, unsigned char* out, uint32_t* out_len);
    int pack_heartbeat_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, const unsigned char* token,
                           uint32_t token_len, const unsigned char* status, uint16_t status_len, unsigned char* out,
                           uint32_t* out_len);

    static void pack_header(wb_bin_stream_t* stream, const MessageHeader& header);
    static void pack_ack(wb_bin_stream_t* stream, const CommonAck& ack);

    // Reads the header, sets body_len to length - 12 and copies the body into body (body_capacity
    // bytes). Returns the body length, or kParseShort when the frame is shorter than its length field
    // claims, the length field is below 12, or the body does not fit body_capacity (nothing is copied
    // then).
    int parse_message(const unsigned char* frame, uint32_t len, MessageHeader* header, unsigned char* body,
                      uint32_t body_capacity, uint32_t* body_len);
    // Bodies of the transport's responses; a value missing from a short body reads as 0.
    static void parse_connect_resp(const unsigned char* body, uint32_t len, uint32_t* result);
    static void parse_reconnect_resp(const unsigned char* body, uint32_t len, uint32_t* start_seq);
    // The trailing u32 of a login response: its last 4 body bytes.
    static void parse_optinal_data(const unsigned char* data, uint32_t len, uint32_t* value);

    void set_uid(uint32_t uid) { m_uid = uid; }
    uint32_t uid() const { return m_uid; }

private:
    // Rewinds the stream and writes a frame's header into it.
    static void startFrame(wb_bin_stream_t* stream, uint32_t length, uint16_t msgid, uint32_t channel, uint32_t uid,
                           uint32_t seq);
    // Copies what the stream holds to out when it fits out_len's capacity.
    static int copy_out(const wb_bin_stream_t& stream, unsigned char* out, uint32_t* out_len);

    wb_bin_stream_t m_stream{};      // requests and acknowledgements
    wb_bin_stream_t m_app_stream{};  // application messages
    uint32_t m_uid = 0;
};

}  // namespace ReliableSdk
