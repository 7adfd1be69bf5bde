#pragma once

namespace ReliableSdk {

// Gets every application message the reliable window hands on, in delivery order. data is followed by
// a NUL byte that len does not count.
class IMessageRecver {
public:
    virtual ~IMessageRecver() = default;
    virtual void on_message(unsigned short msgid, unsigned char* data, unsigned len) = 0;
};

// Gets the reliable window's status changes (CReliableWindow::Status).
class IReliableWindowStatusCallBack {
public:
    virtual ~IReliableWindowStatusCallBack() = default;
    virtual void on_window_status(int status) = 0;
};

}  // namespace ReliableSdk
