#pragma once

#include <atomic>
#include <memory>

#include "ReliableSdk/IReliableEvent.h"
#include "ReliableSdk/ReliableLog.h"
#include "ReliableSdk/ReliableTiming.h"

// The push transport's C-style API: one transport per process, driven by the push listener.

// Starts the transport: -1 when one exists already; otherwise connects (on the caller's thread, up to
// the connect time-out plus the name lookup), sends the first connect request and starts the transport
// thread; 0 on success, the frame's init result (-2: no connection) or -3 (no thread) on failure.
int reliable_init(IReliableEvent* event, ReliableSdk::LogCallback log, const char* host, unsigned short port);
// Stops the transport and waits for its thread (at most about 10 s); always 0.
int reliable_destroy();
// An application message on the notify channel: -1 without a transport, outside the connected and
// ready states, or when the message cannot be sent; nothing is queued.
int reliable_send_message(unsigned short msgid, const unsigned char* data, unsigned len);
// The token later reconnect and heartbeat requests carry (at most 511 bytes): -1 without a transport
// or when too long.
int reliable_set_token(const unsigned char* token, unsigned len);

namespace ReliableSdk {

class ReliableFrame;

// The one transport while it runs (shared with the thread, so a sender never meets a deleted one).
std::shared_ptr<ReliableFrame> get_frame();
// Set by reliable_destroy, cleared when a thread ends; the destroyed flag is set by the thread as it ends.
extern std::atomic<bool> g_exit;
extern std::atomic<bool> g_destroy;

// Intervals and limits the next reliable_init gives its transport; null restores the real values.
void reliable_set_timing(const ReliableTiming* timing);

}  // namespace ReliableSdk
