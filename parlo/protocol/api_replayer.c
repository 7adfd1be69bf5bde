#include "api_replayer.h"

#include <pthread.h>
#include <stdlib.h>

/* Start and stop are serialized by the replay objects; every other call only reads the reference. */
static replayer_t* g_replayer;
/* Gets in progress (the video replayers' threads, one of which may have been let go by its close): stop
 * takes the reader away first and frees it once none is left. */
static pthread_mutex_t g_get_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_get_idle = PTHREAD_COND_INITIALIZER;
static unsigned g_gets;
/* The clock the next reader plays by; null: the wall clock. */
static rep_clock_fn g_clock;
static void* g_clock_arg;

static int put(uint32_t type, const rep_cmd_t* args) {
    replayer_t* r = g_replayer;
    if (!r) return -1;
    rep_cmd_t* c = (rep_cmd_t*)calloc(1, sizeof(*c));
    if (!c) return -1;
    if (args) *c = *args;
    c->type = type;
    return replayer_put_msg(r, c);
}

int api_start_replayer(void* user, const char* path, const rep_callbacks_t* callbacks) {
    if (g_replayer) return -1;
    replayer_t* r = replayer_create(user, path, callbacks, g_clock, g_clock_arg);
    if (!r) return -1;
    g_replayer = r;
    return put(REP_CMD_OPEN, NULL);
}

void api_replayer_set_clock(rep_clock_fn clock, void* arg) {
    g_clock = clock;
    g_clock_arg = arg;
}

int api_stop_replayer(void) {
    replayer_t* r = g_replayer;
    if (!r) return -1;
    pthread_mutex_lock(&g_get_lock);
    g_replayer = NULL;
    while (g_gets > 0) pthread_cond_wait(&g_get_idle, &g_get_lock);
    pthread_mutex_unlock(&g_get_lock);
    replayer_destroy(r);
    return 0;
}

int api_attach_player(uint32_t uid, uint32_t channel) {
    rep_cmd_t c = {0};
    c.arg.player.uid = uid;
    c.arg.player.channel = channel;
    return put(REP_CMD_ATTACH, &c);
}

int api_unattach_player(uint32_t uid) {
    rep_cmd_t c = {0};
    c.arg.player.uid = uid;
    return put(REP_CMD_UNATTACH, &c);
}

int api_seek_replayer(uint32_t position_ms) {
    rep_cmd_t c = {0};
    c.arg.position = position_ms;
    return put(REP_CMD_SEEK, &c);
}

int api_pause_replayer(void) { return put(REP_CMD_PAUSE, NULL); }

int api_resume_replayer(void) { return put(REP_CMD_RESUME, NULL); }

int api_speed_replayer(float speed) {
    rep_cmd_t c = {0};
    c.arg.speed = speed;
    return put(REP_CMD_SPEED, &c);
}

int api_replayer_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity, uint32_t* length_out,
                     uint8_t* codec_out) {
    pthread_mutex_lock(&g_get_lock);
    replayer_t* r = g_replayer;
    if (r) g_gets++;
    pthread_mutex_unlock(&g_get_lock);
    if (!r) return -1;
    int rc = replayer_get(r, uid, pic_id, buffer, capacity, length_out, codec_out);
    pthread_mutex_lock(&g_get_lock);
    if (--g_gets == 0) pthread_cond_broadcast(&g_get_idle);
    pthread_mutex_unlock(&g_get_lock);
    return rc;
}
