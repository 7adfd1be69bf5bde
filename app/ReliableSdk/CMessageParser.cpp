#include "ReliableSdk/CMessageParser.h"

#include <cstring>

namespace ReliableSdk {

namespace {

// The body words of a connect request and the acknowledgement's body size.
constexpr uint32_t kAckBodyBytes = 6;

// A stream that reads bytes it does not own (a received frame): only read through, never grown or freed.
wb_bin_stream_t readerOver(const unsigned char* data, uint32_t len) {
    wb_bin_stream_t view{};
    view.buf = const_cast<uint8_t*>(data);
    view.capacity = len;
    view.rptr = view.buf;
    view.rsize = 0;
    view.wptr = view.buf + len;
    view.used = len;
    return view;
}

}  // namespace

CMessageParser::CMessageParser() {
    // A stream that could not get its first buffer grows on its first write instead.
    wb_bin_stream_init(&m_stream);
    wb_bin_stream_init(&m_app_stream);
}

CMessageParser::~CMessageParser() {
    wb_bin_stream_destroy(&m_stream);
    wb_bin_stream_destroy(&m_app_stream);
}

// The fixed parts are laid out with the stream's big-endian helpers and appended in one write: an
// acknowledgement per received frame is the transport's hottest path.
void CMessageParser::pack_header(wb_bin_stream_t* stream, const MessageHeader& header) {
    unsigned char bytes[kHeaderBytes];
    wb_mach_put_4(bytes, header.length);
    wb_mach_put_2(bytes + 4, header.msgid);
    wb_mach_put_2(bytes + 6, header.channel);
    wb_mach_put_4(bytes + 8, header.uid);
    wb_mach_put_4(bytes + 12, header.seq);
    wb_mach_block_write(stream, bytes, sizeof(bytes));
}

void CMessageParser::pack_ack(wb_bin_stream_t* stream, const CommonAck& ack) {
    unsigned char bytes[kAckBodyBytes];
    wb_mach_put_4(bytes, ack.seq);
    wb_mach_put_2(bytes + 4, ack.channel);
    wb_mach_block_write(stream, bytes, sizeof(bytes));
}

void CMessageParser::startFrame(wb_bin_stream_t* stream, uint32_t length, uint16_t msgid, uint32_t channel,
                                uint32_t uid, uint32_t seq) {
    wb_bin_stream_rewind(stream, 1);
    MessageHeader header;
    header.length = length;
    header.msgid = msgid;
    header.channel = static_cast<uint16_t>(channel);
    header.uid = uid;
    header.seq = seq;
    pack_header(stream, header);
}

int CMessageParser::copy_out(const wb_bin_stream_t& stream, unsigned char* out, uint32_t* out_len) {
    if (!out || !out_len) return -1;
    // A failed growth of the stream leaves it short of the frame: nothing goes out then.
    if (stream.used > *out_len) return -1;
    std::memcpy(out, stream.buf, static_cast<size_t>(stream.used));
    *out_len = static_cast<uint32_t>(stream.used);
    return 0;
}

int CMessageParser::pack_message(uint32_t channel, uint16_t msgid, uint32_t seq, const unsigned char* payload,
                                 uint32_t len, unsigned char* out, uint32_t* out_len) {
    if (len > 0 && !payload) return -1;
    if (!out_len || len > *out_len || kHeaderBytes + len > *out_len) return -1;
    startFrame(&m_app_stream, kMinLengthField + len, msgid, channel, m_uid, seq);
    wb_mach_block_write(&m_app_stream, payload, len);
    if (m_app_stream.used != kHeaderBytes + len) return -1;
    return copy_out(m_app_stream, out, out_len);
}

int CMessageParser::pack_common_ack(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, unsigned char* out,
                                    uint32_t* out_len) {
    startFrame(&m_stream, kMinLengthField + kAckBodyBytes, msgid, channel, uid, seq);
    CommonAck ack;
    ack.seq = seq;
    ack.channel = static_cast<uint16_t>(channel);
    pack_ack(&m_stream, ack);
    return copy_out(m_stream, out, out_len);
}

int CMessageParser::pack_reconnect_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid,
                                       const unsigned char* token, uint32_t token_len, unsigned char* out,
                                       uint32_t* out_len) {
    if (token_len > kMaxTokenBytes || (token_len > 0 && !token)) return -1;
    startFrame(&m_stream, kMinLengthField + 4 + 2 + token_len, msgid, channel, uid, seq);
    wb_mach_uint32_write(&m_stream, uid);
    wb_mach_data_write(&m_stream, token, static_cast<uint16_t>(token_len));
    return copy_out(m_stream, out, out_len);
}

int CMessageParser::pack_connect_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid, uint32_t first,
                                     uint32_t second, unsigned char* out, uint32_t* out_len) {
    startFrame(&m_stream, kMinLengthField + 8, msgid, channel, uid, seq);
    wb_mach_uint32_write(&m_stream, first);
    wb_mach_uint32_write(&m_stream, second);
    return copy_out(m_stream, out, out_len);
}

int CMessageParser::pack_heartbeat_req(uint32_t channel, uint16_t msgid, uint32_t seq, uint32_t uid,
                                       const unsigned char* token, uint32_t token_len, const unsigned char* status,
                                       uint16_t status_len, unsigned char* out, uint32_t* out_len) {
    if (token_len > kMaxTokenBytes || (token_len > 0 && !token)) return -1;
    if (status_len >= kHeartbeatStatusCapacity || (status_len > 0 && !status)) return -1;
    startFrame(&m_stream, kMinLengthField + 4 + 2 + token_len + 2 + status_len, msgid, channel, uid, seq);
    wb_mach_uint32_write(&m_stream, uid);
    wb_mach_data_write(&m_stream, token, static_cast<uint16_t>(token_len));
    wb_mach_data_write(&m_stream, status, status_len);
    return copy_out(m_stream, out, out_len);
}

int CMessageParser::parse_message(const unsigned char* frame, uint32_t len, MessageHeader* header,
                                  unsigned char* body, uint32_t body_capacity, uint32_t* body_len) {
    if (!frame || !header || !body_len || len < kHeaderBytes) return kParseShort;
    wb_bin_stream_t reader = readerOver(frame, len);
    wb_mach_uint32_read(&reader, &header->length);
    wb_mach_uint16_read(&reader, &header->msgid);
    wb_mach_uint16_read(&reader, &header->channel);
    wb_mach_uint32_read(&reader, &header->uid);
    wb_mach_uint32_read(&reader, &header->seq);
    // A length field below 12 cannot hold the header it belongs to.
    if (header->length < kMinLengthField || header->length > kMaxLengthField) {
        *body_len = 0;
        return kParseShort;
    }
    *body_len = header->length - kMinLengthField;
    if (*body_len > body_capacity || (*body_len > 0 && !body)) return kParseShort;
    return wb_mach_block_read(&reader, body, static_cast<uint16_t>(*body_len));
}

void CMessageParser::parse_connect_resp(const unsigned char* body, uint32_t len, uint32_t* result) {
    wb_bin_stream_t reader = readerOver(body, body ? len : 0);
    wb_mach_uint32_read(&reader, result);
}

void CMessageParser::parse_reconnect_resp(const unsigned char* body, uint32_t len, uint32_t* start_seq) {
    wb_bin_stream_t reader = readerOver(body, body ? len : 0);
    uint32_t unused = 0;
    wb_mach_uint32_read(&reader, &unused);
    wb_mach_uint32_read(&reader, start_seq);
}

void CMessageParser::parse_optinal_data(const unsigned char* data, uint32_t len, uint32_t* value) {
    wb_bin_stream_t reader = readerOver(data, data ? len : 0);
    wb_mach_uint32_read(&reader, value);
}

}  // namespace ReliableSdk
