#pragma once

#include "ReliableSdk/ReliableLog.h"

class IReliableEvent;

namespace ReliableSdk {

// The transport kind reliable_init asks for; passed as 2 and not used.
enum ProtoType : int { PROTO_TYPE_TCP = 2 };

// The push transport as the C API drives it.
class IReliableFrame {
public:
    virtual ~IReliableFrame() = default;
    virtual int init(IReliableEvent* event, LogCallback log, const char* host, unsigned short port,
                     ProtoType type) = 0;
    virtual void destroy() = 0;
    virtual void update_status(int status) = 0;
    virtual int send_message(unsigned short msgid, unsigned char* data, unsigned len) = 0;
    virtual int recv_message() = 0;
    virtual void update() = 0;
    virtual void do_heartbeat() = 0;
    virtual int set_token(const unsigned char* token, unsigned len) = 0;
    virtual IReliableEvent* get_event() = 0;
};

}  // namespace ReliableSdk
