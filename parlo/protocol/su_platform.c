/* Portable runtime over POSIX. */
#define _GNU_SOURCE
#include "su_platform.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

/* Socket buffer sizes of the TCP sockets. */
#define SU_TCP_BUFFER_BYTES 32224
/* Applied to the listening socket only; on Linux the sockets it accepts inherit these sizes. */
#define SU_TCP_LISTEN_BUFFER_BYTES 16384
/* The kernel silently lowers this to its own limit (somaxconn) when that is smaller. */
#define SU_TCP_LISTEN_BACKLOG 1024
/* Smallest buffer that holds "255.255.255.255:65535" and its terminator, with room to spare. */
#define SU_ADDR_TEXT_MIN 24
/* Files we create hold the user's strokes: readable by the owner only. */
#define SU_FILE_CREATE_MODE 0600
#define SU_DIR_CREATE_MODE 0744
/* Positional transfers move at most this much per system call. */
#define SU_FILE_PIECE_BYTES 0x400000
/* A flush that fails for a passing reason is retried after a short pause, a bounded number of times. */
#define SU_SYNC_ATTEMPTS 10
/* Ten attempts with a 10 ms pause after each failure hold the caller for about 100 ms at most,
   plus the time of the flushes themselves. */
#define SU_SYNC_RETRY_US 10000
/* Counts array slots including the terminating NULL, so 63 names fit before the first growth. */
#define SU_LIST_DIR_INITIAL 64
#define SU_CWD_CAPACITY 256

struct su_mutex_s {
    pthread_mutex_t mutex;
};

/* The condition carries its own private mutex, so callers pass none. No state is kept beside it: a
   signal reaches only the threads waiting at that moment. */
struct su_cond_s {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
};

/* A zero handle reports failure. The thread is created joinable, so su_join_thread must be called
   to release its resources. */
su_thread_t su_create_thread(void* reserved, su_thread_fn fn, void* arg) {
    (void)reserved;
    pthread_t t;
    if (pthread_create(&t, NULL, fn, arg) != 0) return (su_thread_t)0;
    return t;
}

/* Returns pthread's own code, a positive error number on failure rather than -1. The value
   returned by the thread function is dropped. */
int su_join_thread(su_thread_t thread) { return pthread_join(thread, NULL); }

/* Ends the calling thread; it cannot stop another one. */
void su_destroy_thread(void) { pthread_exit(NULL); }

/* Default attributes make the lock non-recursive: a thread must not lock it again while holding
   it. */
su_mutex_t* su_create_mutex(void) {
    su_mutex_t* m = (su_mutex_t*)calloc(1, sizeof(*m));
    if (!m) return NULL;
    if (pthread_mutex_init(&m->mutex, NULL) != 0) {
        free(m);
        return NULL;
    }
    return m;
}

/* The mutex must be unlocked and out of use by then, because its memory goes too. */
void su_destroy_mutex(su_mutex_t* m) {
    if (!m) return;
    pthread_mutex_destroy(&m->mutex);
    free(m);
}

int su_mutex_lock(su_mutex_t* m) { return pthread_mutex_lock(&m->mutex); }
/* Gives EBUSY, not -1, when the mutex is already held. */
int su_mutex_trylock(su_mutex_t* m) { return pthread_mutex_trylock(&m->mutex); }
int su_mutex_unlock(su_mutex_t* m) { return pthread_mutex_unlock(&m->mutex); }

su_cond_t* su_create_cond(void) {
    su_cond_t* c = (su_cond_t*)calloc(1, sizeof(*c));
    if (!c) return NULL;
    if (pthread_mutex_init(&c->mutex, NULL) != 0) {
        free(c);
        return NULL;
    }
    /* A failure here undoes the earlier steps in reverse order, so a returned condition is
       complete. */
    if (pthread_cond_init(&c->cond, NULL) != 0) {
        pthread_mutex_destroy(&c->mutex);
        free(c);
        return NULL;
    }
    return c;
}

void su_destroy_cond(su_cond_t* c) {
    if (!c) return;
    pthread_cond_destroy(&c->cond);
    pthread_mutex_destroy(&c->mutex);
    free(c);
}

void su_cond_wait(su_cond_t* c) {
    pthread_mutex_lock(&c->mutex);
    /* Releases the mutex while asleep and takes it again before returning, which is why an unlock
       follows. */
    pthread_cond_wait(&c->cond, &c->mutex);
    pthread_mutex_unlock(&c->mutex);
}

/* Wakes every waiter, not just one. Taking the mutex first means a thread already inside
   su_cond_wait has either gone to sleep, and is woken, or has not yet locked. */
void su_cond_signal(su_cond_t* c) {
    pthread_mutex_lock(&c->mutex);
    pthread_cond_broadcast(&c->cond);
    pthread_mutex_unlock(&c->mutex);
}

static uint64_t system_wall_time(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    /* Seconds are widened before multiplying so that the product is computed in 64 bits: 2 s and
       500 us give 2000500. */
    return (uint64_t)tv.tv_sec * 1000000u + (uint64_t)tv.tv_usec;
}

/* Atomic because one thread may replace the clock while others read it. */
static _Atomic(su_clock_fn) g_wall_clock = system_wall_time;

void su_set_wall_clock(su_clock_fn clock) { atomic_store(&g_wall_clock, clock ? clock : system_wall_time); }

/* The pointer is loaded afresh on each call, so a replaced clock applies from the next reading on,
   and to su_cur_time too. The monotonic functions do not pass through it. */
uint64_t su_get_sys_time(void) { return atomic_load(&g_wall_clock)(); }

uint64_t su_cur_time(void) { return su_get_sys_time() / 1000u; }

uint64_t su_monotonic_time(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

uint64_t su_monotonic_ms(void) { return su_monotonic_time() / 1000u; }

/* Microseconds may exceed one second. nanosleep rejects a tv_nsec of a full second or more, so the
   excess is carried over: 2500000 us becomes 2 s and 500000000 ns. */
void su_sleep(uint32_t seconds, uint32_t microseconds) {
    struct timespec req;
    req.tv_sec = (time_t)seconds + (time_t)(microseconds / 1000000u);
    req.tv_nsec = (long)(microseconds % 1000000u) * 1000L;
    /* After a signal the loop sleeps only for what remains, so interruptions do not restart the
       full delay. */
    struct timespec rem;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

int su_platform_init(void) { return 0; }
int su_platform_uninit(void) { return 0; }

/* Port 0 skips the bind and leaves the kernel to choose a port at the first send. Both failure
   paths store -1, which su_socket_destroy ignores. */
int su_udp_create(uint16_t port, int32_t* out_fd) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        if (out_fd) *out_fd = -1;
        return -1;
    }
    if (port != 0) {
        struct sockaddr_in a;
        memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, (struct sockaddr*)&a, sizeof(a)) != 0) {
            close(fd);
            if (out_fd) *out_fd = -1;
            return -1;
        }
    }
    if (out_fd) *out_fd = fd;
    return 0;
}

/* Results are ignored because the sizes are only a tuning hint; the kernel may adjust them and the
   socket works either way. */
static void set_buffers(int fd, int bytes) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
}

/* The socket is blocking and not yet connected. On failure *out_fd is left untouched, unlike in
   su_udp_create, so test the return value. */
int su_tcp_create(int32_t* out_fd) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    set_buffers(fd, SU_TCP_BUFFER_BYTES);
    *out_fd = fd;
    return 0;
}

int su_tcp_listen_create(uint16_t port, int32_t* out_fd) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    /* Makes accept() return at once when no connection is pending. */
    if (su_socket_noblocking(fd) != 0) {
        close(fd);
        return -1;
    }
    set_buffers(fd, SU_TCP_LISTEN_BUFFER_BYTES);
    struct sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, (struct sockaddr*)&a, sizeof(a)) != 0) {
        printf("bind port failed, port = %u\n", (unsigned)port);
        close(fd);
        return -1;
    }
    if (listen(fd, SU_TCP_LISTEN_BACKLOG) != 0) {
        /* errno is printed before close(), which could overwrite it. */
        printf("socket listen failed, err = %d\n", errno);
        close(fd);
        return -1;
    }
    *out_fd = fd;
    return 0;
}

int su_socket_noblocking(int32_t fd) {
    /* The current flags are read first so that setting O_NONBLOCK keeps the others. */
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -1;
}

int su_udp_send(int32_t fd, const su_addr_t* to, const void* data, size_t len) {
    ssize_t n = sendto(fd, data, len, 0, (const struct sockaddr*)to, sizeof(*to));
    return n < 0 ? -1 : (int)n;
}

/* Returns the byte count, 0 for a time-out and -1 for an error. With timeout_ms of 0 or less the
   poll is skipped, and a blocking socket then waits in recvfrom without limit. */
int su_udp_recv(int32_t fd, su_addr_t* from, void* buf, size_t size, int timeout_ms) {
    if (timeout_ms > 0) {
        /* poll() rather than descriptor sets: descriptors above 1024 are common in a process with a web engine. */
        struct pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, timeout_ms);
        if (r < 0) return -1;
        if (r == 0) return 0;
        /* An error event without data wakes poll too; reading then could block. */
        if (!(p.revents & POLLIN)) return -1;
    }
    struct sockaddr_in src;
    socklen_t slen = sizeof(src);
    ssize_t n = recvfrom(fd, buf, size, 0, (struct sockaddr*)&src, &slen);
    /* An empty datagram counts as a failure, since 0 already means time-out. */
    if (n <= 0) return -1;
    if (from) *from = src;
    return (int)n;
}

/* May accept fewer than len bytes, so the caller must send the rest. */
int su_tcp_send(int32_t fd, const void* data, size_t len) { return (int)send(fd, data, len, 0); }
/* A result of 0 for a nonzero len means the peer has closed its side. */
int su_tcp_recv(int32_t fd, void* buf, size_t len) { return (int)recv(fd, buf, len, 0); }

void su_socket_destroy(int32_t fd) {
    if (fd >= 0) close(fd);
}

void su_set_addr(su_addr_t* addr, const char* ip, uint16_t port) {
    memset(addr, 0, sizeof(*addr));
    addr->sin_family = AF_INET;
    addr->sin_port = htons(port);
    if (ip) inet_pton(AF_INET, ip, &addr->sin_addr);
}

void su_addr_to_addr(const su_addr_t* src, su_addr_t* dst) {
    dst->sin_family = src->sin_family;
    dst->sin_port = src->sin_port;
    dst->sin_addr = src->sin_addr;
}

char* su_addr_to_string(const su_addr_t* addr, char* buf, size_t size) {
    if (!addr || !buf || size < SU_ADDR_TEXT_MIN) return NULL;
    char ip[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &addr->sin_addr, ip, sizeof(ip));
    snprintf(buf, size, "%s:%d", ip, (int)ntohs(addr->sin_port));
    return buf;
}

/* Writes the address alone; the port goes out separately in host byte order, and may be skipped
   with a null pointer. */
char* su_addr_to_iport(const su_addr_t* addr, char* buf, size_t size, uint16_t* port) {
    if (!addr || !buf || size < SU_ADDR_TEXT_MIN) return NULL;
    inet_ntop(AF_INET, &addr->sin_addr, buf, (socklen_t)size);
    if (port) *port = ntohs(addr->sin_port);
    return buf;
}

int su_addr_cmp(const su_addr_t* a, const su_addr_t* b) {
    uint32_t x = a->sin_addr.s_addr, y = b->sin_addr.s_addr;
    if (x != y) return x > y ? 1 : -1;
    uint16_t p = a->sin_port, q = b->sin_port;
    if (p != q) return p > q ? 1 : -1;
    return 0;
}

/* Returns 0 for equal and -1 for different, so the result must not be used directly as a truth
   value. */
int su_addr_eq(const su_addr_t* a, const su_addr_t* b) {
    return (a->sin_addr.s_addr == b->sin_addr.s_addr && a->sin_port == b->sin_port) ? 0 : -1;
}

uint32_t su_get_local_ip(void) { return 0; }

/* Returns -2 for an unusable path and -1 when open() fails. A bad path leaves a file already open
   in the record alone; any later failure leaves the record closed. */
int file_open(file_t* f, const char* path, int read_only) {
    if (!path || path[0] == '\0') return -2;
    size_t n = strlen(path);
    /* The terminator needs a byte, so the longest accepted path is 1023 characters. */
    if (n >= sizeof(f->path)) return -2;
    if (f->fd >= 0) {
        close(f->fd);
        f->fd = -1;
    }
    /* The path is kept because file_get_size looks the file up by name, not by descriptor. */
    memcpy(f->path, path, n + 1);
    if (read_only)
        f->fd = open(path, O_RDONLY | O_CLOEXEC);
    else
        f->fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, SU_FILE_CREATE_MODE);
    if (f->fd < 0) {
        f->fd = -1;
        return -1;
    }
    return 0;
}

void file_close(file_t* f) {
    if (f->fd >= 0) close(f->fd);
    /* Resetting to -1 makes a second close harmless and turns later reads and writes into -2. */
    f->fd = -1;
}

static int sync_error_is_transient(int e) {
    return e == EINTR || e == EIO || e == EBUSY || e == ENFILE || e == EMFILE || e == ENOSPC || e == EAGAIN;
}

int file_sync(file_t* f) {
    if (f->fd < 0) return -1;
    for (int attempt = 0; attempt < SU_SYNC_ATTEMPTS; ++attempt) {
        if (fsync(f->fd) == 0) break;
        /* A lasting error would fail the same way again, so it ends the loop without a pause. */
        if (!sync_error_is_transient(errno)) break;
        su_sleep(0, SU_SYNC_RETRY_US);
    }
    return 0;
}

int32_t file_get_size(file_t* f) {
    struct stat st;
    if (stat(f->path, &st) != 0) return -1;
    return (int32_t)st.st_size;
}

/* All or nothing: returns size, or -1 even if part of the buffer was already filled. pread leaves
   the descriptor's own position alone, so calls do not disturb each other's offset. A 10 MiB read
   goes as pieces of 4, 4 and 2 MiB. */
int64_t file_read(file_t* f, void* buf, int64_t offset, int64_t size) {
    if (size <= 0) return 0;
    if (f->fd < 0) return -2;
    uint8_t* p = (uint8_t*)buf;
    int64_t left = size;
    while (left > 0) {
        size_t piece = left > SU_FILE_PIECE_BYTES ? SU_FILE_PIECE_BYTES : (size_t)left;
        ssize_t n = pread(f->fd, p, piece, (off_t)offset);
        if (n < 0 && errno == EINTR) continue;
        /* Zero means the file ended before size bytes were read. */
        if (n <= 0) return -1;
        p += n;
        offset += n;
        left -= n;
    }
    return size;
}

/* Short writes are continued from done. After a failure the pieces already written stay in the
   file. */
int64_t file_write(file_t* f, const void* data, int64_t offset, int64_t size) {
    if (size <= 0) return 0;
    if (f->fd < 0) return -2;
    const uint8_t* p = (const uint8_t*)data;
    int64_t done = 0;
    while (done < size) {
        int64_t left = size - done;
        size_t piece = left > SU_FILE_PIECE_BYTES ? SU_FILE_PIECE_BYTES : (size_t)left;
        ssize_t n = pwrite(f->fd, p + done, piece, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        done += n;
    }
    return done;
}

int file_truncate(file_t* f, int64_t length) {
    if (f->fd < 0) return -2;
    return ftruncate(f->fd, (off_t)length);
}

int su_file_exist(const char* path) { return (path && access(path, F_OK) == 0) ? 0 : -1; }

/* 1 is a regular file, 2 a directory, 3 anything else. stat follows symbolic links, so a link
   reports its target's type. */
int su_file_type(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) return 1;
    if (S_ISDIR(st.st_mode)) return 2;
    return 3;
}

/* Creates only the last component; a missing parent or an existing directory gives -1. */
int su_mkdir(const char* path) { return mkdir(path, SU_DIR_CREATE_MODE) == 0 ? 0 : -1; }

int su_delete(const char* path) { return remove(path) == 0 ? 0 : -1; }

/* Returns a NULL-terminated array in whatever order readdir yields; the caller frees each name and
   then the array. NULL means the array could not be allocated, while a directory that cannot be
   opened gives an empty list. */
char** su_list_dir(const char* path) {
    size_t room = SU_LIST_DIR_INITIAL;
    size_t count = 0;
    char** names = (char**)calloc(room, sizeof(char*));
    if (!names) return NULL;
    DIR* d = path ? opendir(path) : NULL;
    if (!d) return names;
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        char* copy = strdup(e->d_name);
        if (!copy) break;
        names[count++] = copy;
        /* Keeps one slot free for the terminator: storing the 63rd name in 64 slots grows the
           array to 128. If growth fails, the old array is still valid and has that slot. */
        if (count >= room - 1) {
            char** grown = (char**)realloc(names, room * 2 * sizeof(char*));
            if (!grown) break;
            names = grown;
            room *= 2;
        }
        /* realloc leaves the new slots uninitialised, so the end is marked again after each name. */
        names[count] = NULL;
    }
    names[count] = NULL;
    closedir(d);
    return names;
}

int su_make_fullname_t(const char* dir, const char* name, char* buf, size_t size) {
    int n = snprintf(buf, size, "%s/%s", dir, name);
    /* snprintf returns the length it wanted to write, so a result of size or more means the name
       was cut. */
    return (n < 0 || (size_t)n >= size) ? -1 : 0;
}

/* Milliseconds like su_cur_time, but in whole seconds only: two changes within one second look the
   same. 0 means the file could not be examined. */
uint64_t su_last_mod_time(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return 0;
    return (uint64_t)st.st_mtime * 1000u;
}

/* The caller frees the result. A path that does not fit in the buffer gives NULL. */
char* su_getcwd(void) {
    char* buf = (char*)malloc(SU_CWD_CAPACITY);
    if (!buf) return NULL;
    if (!getcwd(buf, SU_CWD_CAPACITY)) {
        free(buf);
        return NULL;
    }
    return buf;
}

int su_get_exe_dir(char* buf, size_t size) {
    if (!buf || size < 2) return -1;
    /* readlink adds no terminator, so one byte is held back for it. */
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    if (n <= 0) return -1;
    buf[n] = '\0';
    /* Cutting at the last slash turns /opt/app/tool into /opt/app, without a trailing slash. */
    char* slash = strrchr(buf, '/');
    if (!slash) return -1;
    *slash = '\0';
    return 0;
}
