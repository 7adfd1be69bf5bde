#include "api_replayer.h"

#include <stdlib.h>

/* Start and stop are serialized by the replay objects; every other call only reads the reference. */
static replayer_t* g_replayer;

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
    replayer_t* r = replayer_create(user, path, callbacks);
    if (!r) return -1;
    g_replayer = r;
    return put(REP_CMD_OPEN, NULL);
}

int api_stop_replayer(void) {
    replayer_t* r = g_replayer;
    if (!r) return -1;
    g_replayer = NULL;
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
    return replayer_get(g_replayer, uid, pic_id, buffer, capacity, length_out, codec_out);
}
