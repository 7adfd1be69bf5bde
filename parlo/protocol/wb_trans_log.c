/*
 * Records one connection's outgoing payloads and their acknowledgements as checksummed entries,
 * and rebuilds from the preceding file what is still outstanding. trans_log_create prunes old
 * files, takes the next sequence number and opens a new file; the put, forward and ack calls then
 * go through append, which builds each entry in the log's single scratch buffer, so appends to one
 * log must not overlap. trans_log_replay picks the file numbered one below the log's own, and
 * trans_log_replay_file sorts its entries into one skip list per channel and hands the survivors
 * to the callback.
 */
#include "wb_trans_log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "su_platform.h"
#include "wb_checksum.h"
#include "wb_skiplist.h"
#include "wb_zone_log.h"

/* The file holds the user's strokes: readable by the owner only. */
#define TRANS_LOG_FILE_MODE 0600
/* Bytes of an entry read before its size is known. */
#define TRANS_LOG_ENTRY_PROBE 10

/* The initialiser is positional, so its order must follow the fields of trans_log_ops_t. */
static const trans_log_ops_t DEFAULT_OPS = {su_file_exist,      su_list_dir,      su_mkdir,   su_delete,
                                            su_make_fullname_t, su_last_mod_time, su_cur_time};

const trans_log_ops_t* trans_log_default_ops(void) { return &DEFAULT_OPS; }

/* Expects each name to be a separate heap allocation and the array to end with a NULL pointer; a
   replacement list_dir has to return the same shape. */
static void free_listing(char** names) {
    if (!names) return;
    for (char** p = names; *p; ++p) free(*p);
    free(names);
}

static void clean_directory(const trans_log_ops_t* ops, const char* dir) {
    char** names = ops->list_dir(dir);
    if (!names) return;
    uint64_t now = ops->now_ms();
    char full[TRANS_LOG_NAME_CAPACITY];
    for (char** p = names; *p; ++p) {
        /* The folder is the main program's; only files of our own family are ours to delete. */
        if (strncmp(*p, TRANS_LOG_FAMILY_PREFIX, strlen(TRANS_LOG_FAMILY_PREFIX)) != 0) continue;
        if (ops->fullname(dir, *p, full, sizeof(full)) != 0) continue;
        uint64_t mod = ops->last_mod_ms(full);
        /* The comparison comes first because the subtraction is unsigned: a file stamped later
           than now would otherwise look enormously old and be deleted. */
        if (now > mod && now - mod > TRANS_LOG_MAX_AGE_MS) ops->remove(full);
    }
    free_listing(names);
}

/* Returns the highest number used for this zid and uid, or 0 when there is none, so numbering
   starts at 1. Suffixes are compared as numbers: with files ending in 9 and 10 the result is 10,
   whereas text order would put 9 last. */
uint32_t current_file_seq(const trans_log_ops_t* ops, const char* dir, uint32_t zid, uint32_t uid) {
    if (!ops) ops = &DEFAULT_OPS;
    char prefix[64];
    int plen = snprintf(prefix, sizeof(prefix), TRANS_LOG_PREFIX_FORMAT, zid, uid);
    char** names = ops->list_dir(dir);
    if (!names) return 0;
    uint32_t best = 0;
    for (char** p = names; *p; ++p) {
        /* A name that ends right after the prefix has no number and is passed over. */
        if (strncmp(*p, prefix, (size_t)plen) != 0 || (*p)[plen] == '\0') continue;
        unsigned long n = strtoul(*p + plen, NULL, 10);
        if (n > best) best = (uint32_t)n;
    }
    free_listing(names);
    return best;
}

/* Returns NULL on failure; otherwise the caller releases the log with trans_log_destory. The ops
   table and the directory are copied into the log, so the caller's own need not outlive the call. */
trans_log_t* trans_log_create(const trans_log_ops_t* ops, const char* dir, uint32_t zid, uint32_t uid) {
    if (!ops) ops = &DEFAULT_OPS;
    if (!dir || strlen(dir) >= TRANS_LOG_DIR_CAPACITY) return NULL;
    if (ops->exist(dir) != 0 && ops->make_dir(dir) != 0) {
        zone_ext_log(ZONE_LOG_ERROR, "trans_log_create: mkdir failed -> [%s]!\n", dir);
        return NULL;
    }
    /* Pruning runs before the numbering, so the sequence number derives from the files that
       remain; if none does, it is 1 again. */
    clean_directory(ops, dir);
    uint32_t seq = current_file_seq(ops, dir, zid, uid) + 1;
    char name[TRANS_LOG_NAME_CAPACITY], full[TRANS_LOG_NAME_CAPACITY];
    int n = snprintf(name, sizeof(name), TRANS_LOG_NAME_FORMAT, zid, uid, seq);
    if (n < 0 || (size_t)n >= sizeof(name) || ops->fullname(dir, name, full, sizeof(full)) != 0) return NULL;
    /* Mode 0600 applies when the file is created, and O_CLOEXEC keeps the descriptor out of
       programs started through exec. */
    int fd = open(full, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, TRANS_LOG_FILE_MODE);
    if (fd < 0) return NULL;
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        /* Until fdopen succeeds the descriptor belongs to this function; afterwards fclose closes
           it along with the stream. */
        close(fd);
        return NULL;
    }
    /* Without stdio buffering an entry reaches the kernel inside the append call and survives a
       crash of the process. */
    setvbuf(f, NULL, _IONBF, 0);
    trans_log_t* log = (trans_log_t*)calloc(1, sizeof(*log));
    if (!log) {
        fclose(f);
        return NULL;
    }
    log->file = f;
    log->zid = zid;
    log->uid = uid;
    log->seq = seq;
    memcpy(log->dir, dir, strlen(dir) + 1);
    log->ops = *ops;
    return log;
}

void trans_log_destory(trans_log_t* log) {
    if (!log) return;
    if (log->file) fclose(log->file);
    free(log);
}

/* Entry integers are in the writing machine's byte order. */
static int append(trans_log_t* log, uint16_t kind, uint16_t channel, const void* data, uint32_t len, uint32_t id,
                  const char* error_text) {
    if (!log || !log->file) return -1;
    /* Layout: checksum at 0 (4 bytes), size at 4, kind at 6, channel at 8 (2 bytes each), id at 10
       (4 bytes), payload from 14. A payload of 1010 bytes exactly fills an entry, 14 + 1010 =
       1024. The fields are copied with memcpy because offsets such as 10 are not aligned for their
       type. */
    uint32_t size = TRANS_LOG_ENTRY_HEADER + len;
    if (size > TRANS_LOG_ENTRY_MAX) return -1;
    uint8_t* e = log->scratch;
    uint16_t size16 = (uint16_t)size;
    memcpy(e + 4, &size16, 2);
    memcpy(e + 6, &kind, 2);
    memcpy(e + 8, &channel, 2);
    memcpy(e + 10, &id, 4);
    if (len) memcpy(e + TRANS_LOG_ENTRY_HEADER, data, len);
    /* The checksum covers everything behind itself, size field included, so it has to be computed
       after the other fields are in place. */
    uint32_t crc = crc32(0, e + 4, size - 4);
    memcpy(e, &crc, 4);
    size_t out = 0;
    while (out < size) {
        size_t n = fwrite(e + out, 1, size - out, log->file);
        if (n == 0) break;
        out += n;
    }
    fflush(log->file);
    if (out < size) {
        /* error_text is used as the format string and must contain two %u conversions, for the
           bytes written and the bytes wanted. */
        zone_ext_log(ZONE_LOG_ERROR, error_text, (unsigned)out, (unsigned)size);
        return -1;
    }
    return 0;
}

int trans_log_put(trans_log_t* log, uint16_t channel, const void* data, uint32_t len, uint32_t id) {
    return append(log, TRANS_LOG_PUT, channel, data, len, id, "trans_log_put error!!: out = %u, entrySize = %u\n");
}

int trans_log_forward(trans_log_t* log, uint16_t channel, uint32_t id) {
    return append(log, TRANS_LOG_FORWARD, channel, NULL, 0, id,
                  "trans_log_forward error!!: out = %u, entrySize = %u\n");
}

int trans_log_ack(trans_log_t* log, uint16_t channel, uint32_t id) {
    return append(log, TRANS_LOG_ACK, channel, NULL, 0, id, "trans_log_forward error!!: out = %u, entrySize = %u\n");
}

int trans_log_put_signal(trans_log_t* log, const void* data, uint32_t len, uint32_t id) {
    (void)log, (void)data, (void)len, (void)id;
    return 0;
}

int trans_log_replay_signal(trans_log_t* log, const void* data, uint32_t len) {
    (void)log, (void)data, (void)len;
    return 0;
}

/* Returns 0 without calling back when there is no earlier file or it is too old. An age of 31
   minutes is 1860000 ms, above the limit of 1800000, so such a file is left alone. */
int trans_log_replay(trans_log_t* log, void* ctx, trans_log_replay_fn callback) {
    if (!log || log->seq <= 1) return 0;
    char name[TRANS_LOG_NAME_CAPACITY], full[TRANS_LOG_DIR_CAPACITY];
    /* The log's own number was chosen as the highest existing one plus 1, so one less names the
       file of the connection before. */
    snprintf(name, sizeof(name), TRANS_LOG_NAME_FORMAT, log->zid, log->uid, log->seq - 1);
    if (log->ops.fullname(log->dir, name, full, sizeof(full)) != 0) return -1;
    uint64_t mod = log->ops.last_mod_ms(full);
    uint64_t now = log->ops.now_ms();
    if (now > mod && now - mod > TRANS_LOG_FRESH_MS) {
        zone_ext_log(ZONE_LOG_INFO, "trans_log_replay: file is not fresh: %8u\n", (unsigned)(now - mod));
        return 0;
    }
    FILE* f = fopen(full, "r+b");
    if (!f) return -1;
    /* The stream now belongs to trans_log_replay_file, which closes it. */
    return trans_log_replay_file(log, f, ctx, callback);
}

/* Given to skiplist_create as the function that releases the malloc'd entry copies held by a list. */
static void free_entry(uint64_t key, void* e) {
    (void)key;
    free(e);
}

/* Follows the lowest level of the skip list, which links every node. The callback gets a pointer
   into the entry copy; the lists are destroyed right after the replay, so it must copy what it
   wants to keep. */
static void replay_list(skiplist_t* l, uint16_t channel, void* ctx, trans_log_replay_fn callback) {
    for (skiplist_node_t* n = skiplist_first(l); n; n = n->forward[0]) {
        const uint8_t* e = (const uint8_t*)n->e;
        uint16_t size;
        memcpy(&size, e + 4, 2);
        if (callback) callback(ctx, channel, e + TRANS_LOG_ENTRY_HEADER, (uint32_t)size - TRANS_LOG_ENTRY_HEADER);
    }
}

/* Takes ownership of a non-NULL file and closes it on success and failure alike. A NULL callback
   only checks the file. */
int trans_log_replay_file(trans_log_t* log, FILE* file, void* ctx, trans_log_replay_fn callback) {
    (void)log;
    if (!file) return -1;
    struct stat st;
    /* Zeroed so that st_size can be tested below even if fstat fails; an empty file gives -1
       without a log message. */
    memset(&st, 0, sizeof(st));
    if (fstat(fileno(file), &st) != 0 || st.st_size <= 9) {
        if (st.st_size > 0)
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] replay failed: incorrect len: %d\n", (unsigned)__LINE__,
                         (int)st.st_size);
        fclose(file);
        return -1;
    }
    /* Index 0 is the signal channel and index 1 the pen channel, in floors too. */
    skiplist_t* lists[2] = {skiplist_create(idu32_compare, free_entry), skiplist_create(idu32_compare, free_entry)};
    uint32_t floors[2] = {0, 0};
    int result = 0;
    uint8_t entry[TRANS_LOG_ENTRY_MAX];
    if (!lists[0] || !lists[1]) result = -1;
    while (result == 0) {
        size_t got = fread(entry, 1, TRANS_LOG_ENTRY_PROBE, file);
        /* No bytes at an entry boundary is the normal end of the file; 1 to 9 bytes are a cut-off
           entry. */
        if (got == 0) break;
        if (got < TRANS_LOG_ENTRY_PROBE) {
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] replay failed: read error: len: %d\n", (unsigned)__LINE__,
                         (int)got);
            result = -1;
            break;
        }
        uint16_t size, kind, channel;
        memcpy(&size, entry + 4, 2);
        memcpy(&kind, entry + 6, 2);
        memcpy(&channel, entry + 8, 2);
        /* Both size checks must precede the second read: the upper one keeps it within the 1024
           bytes of entry, the lower one ensures that the id is present and the payload length
           cannot go negative. The smallest entry, 14 bytes, leaves 4 to read. */
        if (size > TRANS_LOG_ENTRY_MAX) {
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] replay failed: entryLen to long: %d\n", (unsigned)__LINE__,
                         (int)size);
            result = -1;
            break;
        }
        if (size < TRANS_LOG_ENTRY_HEADER) {
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] replay failed: incorrect len: %d\n", (unsigned)__LINE__,
                         (int)size);
            result = -1;
            break;
        }
        size_t rest = (size_t)size - TRANS_LOG_ENTRY_PROBE;
        got = fread(entry + TRANS_LOG_ENTRY_PROBE, 1, rest, file);
        if (got < rest) {
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] replay failed: read error: len: %d\n", (unsigned)__LINE__,
                         (int)got);
            result = -1;
            break;
        }
        uint32_t stored, crc = crc32(0, entry + 4, (size_t)size - 4);
        memcpy(&stored, entry, 4);
        if (stored != crc) {
            zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] crc check failed: %08x\n", (unsigned)__LINE__, crc);
            result = -1;
            break;
        }
        /* The entry has been consumed in full by now, so skipping an unknown channel leaves the
           file at the next entry. */
        int c = channel == TRANS_LOG_SIGNAL ? 0 : (channel == TRANS_LOG_PEN ? 1 : -1);
        if (c < 0) {
            zone_ext_log(ZONE_LOG_WARNING, "[line: %4u] unknow trans types\n", (unsigned)__LINE__);
            continue;
        }
        uint32_t id;
        memcpy(&id, entry + 10, 4);
        /* A forward makes the ids below its own obsolete, an ack a single id. After puts 1 to 4,
           an ack of 3 and a forward to 2, the entries 2 and 4 remain, and a later put of 1 is
           ignored because it lies under the floor. The loop relies on skiplist_remove returning
           the node that follows. */
        if (kind == TRANS_LOG_FORWARD) {
            skiplist_node_t* n = skiplist_first(lists[c]);
            while (n && (uint32_t)n->key < id) n = skiplist_remove(lists[c], n->key);
            floors[c] = id;
        } else if (kind == TRANS_LOG_ACK) {
            skiplist_remove(lists[c], id);
        } else if (kind == TRANS_LOG_PUT && id >= floors[c]) {
            /* The entry buffer is reused by the next round, so the list needs its own copy. */
            uint8_t* copy = (uint8_t*)malloc(size);
            if (!copy) {
                zone_ext_log(ZONE_LOG_ERROR, "[line: %4u] malloc  failed\n", (unsigned)__LINE__);
                result = -1;
                break;
            }
            memcpy(copy, entry, size);
            skiplist_insert(lists[c], id, copy);
        }
    }
    /* Reached after an error as well: entries collected before the damaged spot are still
       delivered although the result is -1. */
    if (lists[0]) replay_list(lists[0], TRANS_LOG_SIGNAL, ctx, callback);
    if (lists[1]) replay_list(lists[1], TRANS_LOG_PEN, ctx, callback);
    skiplist_destroy(lists[0]);
    skiplist_destroy(lists[1]);
    fclose(file);
    return result;
}
