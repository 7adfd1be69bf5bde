// libFuzzer target of the replay reader and simulator: the input is a whole recorded-class file (any
// header and entries). It is read through the window as the reader thread does, every entry is pushed
// once while seeking and once while playing, the room is rebuilt and every stream's frames are taken
// out. Nothing may read or write out of bounds, leak or loop for ever.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include "sim_receiver.h"
#include "sim_vch.h"
#include "su_platform.h"
#include "wb_zone_log.h"
}

namespace {

void ignoreZone(void*, int, uint64_t, void*) {}
void ignoreVch(void*, int, uint8_t, uint32_t) {}
void ignoreAudio(void*, int, const uint8_t*, uint32_t) {}
void ignoreNotice(void*, int, int, int64_t) {}

int quiet(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("replay-fuzz", 0);
    if (fd < 0) return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    replayer_t r;
    std::memset(&r, 0, sizeof(r));
    r.cb = rep_callbacks_t{ignoreNotice, ignoreVch, ignoreAudio, ignoreZone};
    r.file.fd = fd;
    r.file_size = static_cast<int64_t>(size);
    r.window = static_cast<uint8_t*>(std::malloc(REP_WINDOW_BYTES));
    r.entry = static_cast<rep_entry_t*>(std::calloc(1, sizeof(rep_entry_t)));
    r.sim = simulator_create();
    std::vector<uint8_t> frame(4096u * 900u);
    if (r.window && r.entry && r.sim && replayer_read_header(&r) == 0) {
        for (int pass = 0; pass < 2; ++pass) {
            r.state = pass == 0 ? REP_SEEKING : REP_PLAYING;
            if (pass == 1) {
                simulator_attach_player(&r, r.sim, 0, 1);
                simulator_seek_finish(&r, r.sim);
            }
            int64_t start = r.offset;
            for (int n = 0; n < 100000 && replayer_read_entry(&r) == 0; ++n) {
                simulator_push(&r, r.sim, r.entry->kind, r.entry->payload, r.entry->length);
                for (skiplist_node_t* s = skiplist_first(r.sim->streams); s; s = s->forward[0]) {
                    uint32_t len = 0;
                    uint8_t codec = 0;
                    sim_receiver_get(&r, static_cast<sim_receiver_t*>(s->e), frame.data(),
                                     static_cast<uint32_t>(frame.size()), &len, &codec);
                }
            }
            r.offset = start;
        }
    }
    simulator_destroy(&r, r.sim);
    std::free(r.entry);
    std::free(r.window);
    close(fd);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zone_ext_set_log_hook(quiet);
    return 0;
}
