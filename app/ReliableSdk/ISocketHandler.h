#pragma once

namespace ReliableSdk {

// Where the reliable window sends its requests and acknowledgements (whole frames).
class ISocketHandler {
public:
    virtual ~ISocketHandler() = default;
    // 0 when the bytes were taken, -1 when refused or failed.
    virtual int send_message(unsigned char* data, unsigned len) = 0;
    virtual int socket_status() = 0;
    virtual int reconnect_count() = 0;
    // Bytes written but not yet accepted by the system.
    virtual int out_buf_len() = 0;
};

// Receives every status change of the push socket (CCommonSocket::Status).
class ISocketStatusCallBack {
public:
    virtual ~ISocketStatusCallBack() = default;
    virtual void on_socket_status(int status) = 0;
};

}  // namespace ReliableSdk
