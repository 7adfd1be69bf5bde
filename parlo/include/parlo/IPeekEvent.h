#pragma once
// Connection events of the peek client, called on the peek session thread: an implementation hands the
// work to its own thread and returns at once.
namespace Parlo {

class IPeekEvent {
public:
    virtual ~IPeekEvent() = default;
    // The peek server accepted the viewer.
    virtual void on_connect_notify(unsigned int value) = 0;
    // Never called by the library.
    virtual void on_disconnect_notify() = 0;
    // A new connection to the server is usable; every thumbnail shown so far is stale.
    virtual void on_clean_pic_notify() = 0;
    // The server stopped the thumbnails of a speaker in a room.
    virtual void on_stop_notify(unsigned int uid, unsigned int room_id) = 0;
};

}  // namespace Parlo
