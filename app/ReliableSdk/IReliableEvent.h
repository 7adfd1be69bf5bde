#pragma once

// What the push transport reports to the application. The transport thread makes almost every call;
// those caused by a failed connect in reliable_init or a failed send arrive on the caller's thread.
class IReliableEvent {
public:
    virtual ~IReliableEvent() = default;
    // The server accepted the connect request (result 0).
    virtual void on_connect_notify(unsigned result) = 0;
    virtual void on_disconnect_notify() = 0;
    // A reconnect was answered (code 1).
    virtual void on_reconnect_notify(unsigned code) = 0;
    // 1: gave up connecting or reconnecting; 2: the server's stop notice; 3: connect refused.
    virtual void on_error(unsigned code) = 0;
    // data is followed by a NUL byte that len does not count.
    virtual void on_message(unsigned short msgid, const unsigned char* data, unsigned short len) = 0;
    // Writes the status text every heartbeat carries into buffer (capacity bytes) and its length.
    virtual void get_heartbeat_status(char* buffer, unsigned short capacity, unsigned short& len) = 0;
};
