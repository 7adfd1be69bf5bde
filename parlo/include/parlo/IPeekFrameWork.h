#pragma once
// The peek client as the main program sees it: one process-wide framework, obtained from create_peeker,
// that connects a viewer to the peek server, follows a list of speakers (class hosts) and hands their
// decoded thumbnails to a filter. Every call returns 0 for success and a negative value for failure.
#include "parlo/IPeekEvent.h"
#include "parlo/IPeekerFilter.h"
#include "parlo/ParloExport.h"

namespace Parlo {

class IPeekFrameWork {
public:
    virtual ~IPeekFrameWork() = default;
    // -1 for a null event interface or when already initialised; -2 when the session cannot start.
    virtual int init(IPeekEvent* event) = 0;
    // Disconnects (waiting until the session has handled it) and ends the session; init may follow.
    virtual int destroy() = 0;
    // At most 100 of the speakers are announced. -1 when connected already or not initialised.
    virtual int connect(unsigned int uid, const char* ip, unsigned short port, unsigned short count, unsigned int* uids,
                        IPeekerFilter* filter) = 0;
    virtual int disconnect() = 0;
    virtual int ignore(unsigned int uid) = 0;
    // `flush` is passed to the server unchanged. At most 100 of the speakers are sent.
    virtual int subscribe(unsigned char flush, unsigned short count, unsigned int* uids) = 0;
    // The access text the viewer announces to the server (the program's setting); it applies to the next
    // connect, and to sessions made by later calls of init. -1 for a null or over-long text (128 bytes).
    virtual int set_access(const char* access) = 0;
};

// The process-wide framework, made on the first call; later calls return the same object.
PARLO_EXPORT IPeekFrameWork* create_peeker();
// Deletes the framework (disconnecting and ending its session first); nothing when none exists.
PARLO_EXPORT void destroy_peeker();

}  // namespace Parlo
