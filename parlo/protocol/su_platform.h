#pragma once
/* Portable runtime of the protocol layer: threads, locks, clocks, IPv4 sockets, positional files and
 * directories. Stateless; 0 is success and -1 failure unless a function says otherwise. libParlo.so keeps
 * them to itself; the main program's push transport links its own copy (the static parlo_runtime). */
#include <netinet/in.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* Size of the path buffer embedded in a file record. */
#define FILE_PATH_CAPACITY 1024

typedef pthread_t su_thread_t;
typedef struct su_mutex_s su_mutex_t;
typedef struct su_cond_s su_cond_t;
typedef struct sockaddr_in su_addr_t;
typedef void* (*su_thread_fn)(void* arg);
/* A clock: microseconds. */
typedef uint64_t (*su_clock_fn)(void);

typedef struct file_s {
    int32_t fd; /* -1 when not open; the owner sets it before the first file_open */
    char path[FILE_PATH_CAPACITY];
} file_t;

/* Threads, locks and time. */
su_thread_t su_create_thread(void* reserved, su_thread_fn fn, void* arg);
int su_join_thread(su_thread_t thread);
void su_destroy_thread(void);
su_mutex_t* su_create_mutex(void);
void su_destroy_mutex(su_mutex_t* m);
int su_mutex_lock(su_mutex_t* m);
int su_mutex_trylock(su_mutex_t* m);
int su_mutex_unlock(su_mutex_t* m);
su_cond_t* su_create_cond(void);
void su_destroy_cond(su_cond_t* c);
void su_cond_wait(su_cond_t* c);
void su_cond_signal(su_cond_t* c);
/* Wall-clock time (microseconds, milliseconds since 1970): only for dates that are stored or sent. */
uint64_t su_get_sys_time(void);
uint64_t su_cur_time(void);
/* Replaces the source of the wall clock (null: the system's), so a test can step it as an administrator or
 * a time daemon would. */
void su_set_wall_clock(su_clock_fn clock);
/* Monotonic time (microseconds, milliseconds since an arbitrary start): every timer, time-out and rate
 * measures with these, so a step of the wall clock neither stalls nor fires them. */
uint64_t su_monotonic_time(void);
uint64_t su_monotonic_ms(void);
void su_sleep(uint32_t seconds, uint32_t microseconds);
int su_platform_init(void);
int su_platform_uninit(void);

/* Sockets and addresses (IPv4 only). */
int su_udp_create(uint16_t port, int32_t* out_fd);
int su_tcp_create(int32_t* out_fd);
int su_tcp_listen_create(uint16_t port, int32_t* out_fd);
int su_socket_noblocking(int32_t fd);
int su_udp_send(int32_t fd, const su_addr_t* to, const void* data, size_t len);
int su_udp_recv(int32_t fd, su_addr_t* from, void* buf, size_t size, int timeout_ms);
int su_tcp_send(int32_t fd, const void* data, size_t len);
int su_tcp_recv(int32_t fd, void* buf, size_t len);
void su_socket_destroy(int32_t fd);
void su_set_addr(su_addr_t* addr, const char* ip, uint16_t port);
void su_addr_to_addr(const su_addr_t* src, su_addr_t* dst);
char* su_addr_to_string(const su_addr_t* addr, char* buf, size_t size);
char* su_addr_to_iport(const su_addr_t* addr, char* buf, size_t size, uint16_t* port);
int su_addr_cmp(const su_addr_t* a, const su_addr_t* b);
int su_addr_eq(const su_addr_t* a, const su_addr_t* b);
uint32_t su_get_local_ip(void);

/* Files and directories. */
int file_open(file_t* f, const char* path, int read_only);
void file_close(file_t* f);
int file_sync(file_t* f);
int32_t file_get_size(file_t* f);
int64_t file_read(file_t* f, void* buf, int64_t offset, int64_t size);
int64_t file_write(file_t* f, const void* data, int64_t offset, int64_t size);
int file_truncate(file_t* f, int64_t length);
int su_file_exist(const char* path);
int su_file_type(const char* path);
int su_mkdir(const char* path);
int su_delete(const char* path);
char** su_list_dir(const char* path);
int su_make_fullname_t(const char* dir, const char* name, char* buf, size_t size);
uint64_t su_last_mod_time(const char* path);
char* su_getcwd(void);
int su_get_exe_dir(char* buf, size_t size);

PARLO_END_DECLS
