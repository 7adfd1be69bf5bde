/*
 * Turns the zone calls into elements for the session's queue. Each queued call checks its input,
 * copies it into a zeroed element and passes that to queue_element, which gives it to the session
 * or frees it. Audio, pen and blob data skip the queue and go to the session directly on the
 * caller's thread. api_zone_init must succeed before any of these calls is accepted, and
 * api_zone_destroy closes the gate again before it takes the session down.
 */
#include "api_zone.h"

#include <stdatomic.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "su_platform.h"
#include "wb_zone_log.h"
#include "wb_zone_session.h"

static _Atomic int g_initialised;
static zone_timing_t g_timing;
static _Atomic int g_have_timing;

/* The payload layouts are packed, so these are the request table's byte counts. Types above 11 count 0. */
uint32_t get_element_size(uint32_t type) {
    /* Never dereferenced: it appears only inside sizeof, which does not evaluate its operand. */
    zone_element_t* e = NULL;
    switch (type) {
        case ZONE_ELEM_ENTER:
            return (uint32_t)sizeof(e->u.enter);
        case ZONE_ELEM_START_RECORD:
            return (uint32_t)sizeof(e->u.channel);
        case ZONE_ELEM_START_PLAYER:
            return (uint32_t)sizeof(e->u.player);
        case ZONE_ELEM_STOP_PLAYER:
            /* Stopping needs only the uid, though the queued element uses the same player payload
               as a start. */
            return (uint32_t)sizeof(e->u.player.uid);
        case ZONE_ELEM_TEXT:
            return (uint32_t)offsetof(zone_elem_text_t, group_id); /* the group id is chat's alone */
        case ZONE_ELEM_CTRL:
            return (uint32_t)sizeof(e->u.ctrl);
        case ZONE_ELEM_PUBLISH:
            return (uint32_t)sizeof(e->u.publish);
        default:
            return 0;
    }
}

void api_zone_param_default(zone_init_param_t* param) {
    if (!param) return;
    /* Clears the whole struct, callbacks included, so call this before filling in any field. */
    memset(param, 0, sizeof(*param));
    param->enable_pack = ZONE_API_DEFAULT_ENABLE_PACK;
    param->pack_level = ZONE_API_DEFAULT_PACK_LEVEL;
}

void api_zone_set_timing(const zone_timing_t* timing) {
    if (timing)
        g_timing = *timing;
    else
        memset(&g_timing, 0, sizeof(g_timing));
    /* Kept for a session made later as well as passed on now; api_zone_init applies it again after
       creating one. */
    atomic_store(&g_have_timing, 1);
    session_set_timing(&g_timing);
}

int api_zone_init(const zone_init_param_t* param) {
    if (!param) return -1;
    /* Done before the check for an earlier init, so a repeated call still replaces the log hook
       although it returns 1 and changes nothing else. */
    zone_ext_set_log_hook(param->log);
    if (atomic_load(&g_initialised)) return 1;
    zone_ext_log(ZONE_LOG_INFO, "api_zone_init: start");
    su_platform_init();
    srand((unsigned)time(NULL));
    /* Only the low byte of enable_pack counts: 256 arrives as 0 and 257 as 1. */
    int r = session_create((int)(param->enable_pack & 0xFF), (int)param->pack_level, param->notify, param->state_info,
                           param->audio);
    if (r != 0) {
        /* The flag is still 0 here, so after a failure a later init can try again. */
        su_platform_uninit();
        return r;
    }
    if (atomic_load(&g_have_timing)) session_set_timing(&g_timing);
    /* Raised last, so other calls are refused until the session exists and has its timing. */
    atomic_store(&g_initialised, 1);
    zone_ext_log(ZONE_LOG_INFO, "api_zone_init: succeed");
    return r;
}

int api_zone_destroy(void) {
    /* The exchange lets one caller do the teardown; a repeated destroy returns 0 without
       uninitialising the platform layer twice. */
    if (!atomic_exchange(&g_initialised, 0)) return 0;
    session_destroy();
    su_platform_uninit();
    return 0;
}

static zone_element_t* new_element(uint32_t type) {
    zone_element_t* e = (zone_element_t*)calloc(1, sizeof(*e));
    if (e) e->type = type;
    return e;
}

/* Takes over the element whatever the outcome: the session has it on 0, otherwise it is freed
   here. A put result of 1 becomes ZONE_API_NO_ROOM, so callers can tell a full queue from other
   failures, which give -1. */
static int queue_element(zone_element_t* e) {
    if (!e) return -1;
    const int r = atomic_load(&g_initialised) ? session_put_element(e) : -1;
    if (r != 0) {
        free(e);
        return r == 1 ? ZONE_API_NO_ROOM : -1;
    }
    return 0;
}

static int queue_simple(uint32_t type) {
    /* Checked before allocating; queue_element checks again, since the interface may be destroyed
       in between. */
    if (!atomic_load(&g_initialised)) return -1;
    return queue_element(new_element(type));
}

int api_zone_enter(const connect_param_t* param) {
    if (!param || !atomic_load(&g_initialised)) return -1;
    /* An overlong course or token refuses the call, while an overlong nick or group is cut to the
       limit further down. */
    if (param->course_len > ZONE_API_COURSE_LIMIT || param->token_len > ZONE_API_TOKEN_LIMIT) {
        zone_ext_log(ZONE_LOG_ERROR, "api_zone_enter: param error, course_len=%u, token_len=%u",
                     (unsigned)param->course_len, (unsigned)param->token_len);
        return -1;
    }
    zone_element_t* e = new_element(ZONE_ELEM_ENTER);
    if (!e) return -1;
    e->u.enter = *param;
    if (e->u.enter.nick_len > ZONE_API_NAME_LIMIT) e->u.enter.nick_len = ZONE_API_NAME_LIMIT;
    if (e->u.enter.group_len > ZONE_API_NAME_LIMIT) e->u.enter.group_len = ZONE_API_NAME_LIMIT;
    /* The struct is copied as the caller filled it, so the directory text is forced to end inside
       its array. */
    e->u.enter.log_dir[ZONE_API_LOG_DIR_CAPACITY - 1] = 0;
    return queue_element(e);
}

int api_zone_leave(void) { return queue_simple(ZONE_ELEM_LEAVE); }
int api_zone_free(void) { return queue_simple(ZONE_ELEM_FREE); }
int api_zone_up_mic(void) { return queue_simple(ZONE_ELEM_UP_MIC); }
int api_zone_down_mic(void) { return queue_simple(ZONE_ELEM_DOWN_MIC); }
int api_zone_stop_record(void) { return queue_simple(ZONE_ELEM_STOP_RECORD); }

int api_zone_start_record(uint32_t channel) {
    if (!atomic_load(&g_initialised)) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_START_RECORD);
    /* A failed allocation falls through to queue_element, which returns -1 for it. */
    if (e) e->u.channel = channel;
    return queue_element(e);
}

int api_zone_start_player(uint32_t uid, uint32_t channel) {
    if (!atomic_load(&g_initialised)) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_START_PLAYER);
    if (e) {
        e->u.player.uid = uid;
        e->u.player.channel = channel;
    }
    return queue_element(e);
}

int api_zone_stop_player(uint32_t uid) {
    if (!atomic_load(&g_initialised)) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_STOP_PLAYER);
    if (e) e->u.player.uid = uid;
    return queue_element(e);
}

static int queue_text(uint32_t type, uint32_t to_uid, uint8_t priority, const void* data, uint32_t len,
                      uint32_t group_id) {
    /* The limit itself is refused here, unlike in api_zone_publish and api_zone_kv_set, which
       accept a length equal to theirs. Empty text may come with a null pointer. */
    if (!atomic_load(&g_initialised) || len >= ZONE_API_TEXT_LIMIT || (len && !data)) return -1;
    zone_element_t* e = new_element(type);
    if (!e) return -1;
    e->u.text.to = to_uid;
    e->u.text.priority = priority;
    e->u.text.len = (uint16_t)len;
    if (len) memcpy(e->u.text.data, data, len);
    e->u.text.group_id = group_id;
    return queue_element(e);
}

int api_zone_send_text(uint32_t to_uid, uint8_t priority, const void* data, uint32_t len) {
    return queue_text(ZONE_ELEM_TEXT, to_uid, priority, data, len, 0);
}

int api_zone_send_chat(uint32_t to_uid, uint8_t priority, const void* data, uint32_t len, uint32_t group_id) {
    return queue_text(ZONE_ELEM_CHAT, to_uid, priority, data, len, group_id);
}

int api_zone_set_ctrl(uint32_t operation, uint32_t uid, uint32_t state_bits) {
    if (!atomic_load(&g_initialised)) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_CTRL);
    if (e) {
        e->u.ctrl.op = operation;
        e->u.ctrl.uid = uid;
        e->u.ctrl.state = state_bits;
    }
    return queue_element(e);
}

int api_zone_publish(const void* data, uint32_t len) {
    if (!atomic_load(&g_initialised) || len > ZONE_API_PUBLISH_LIMIT || (len && !data)) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_PUBLISH);
    if (!e) return -1;
    e->u.publish.len = len;
    if (len) memcpy(e->u.publish.data, data, len);
    return queue_element(e);
}

int api_zone_kv_set(uint32_t key, const void* data, uint32_t len) {
    if (!atomic_load(&g_initialised) || len > ZONE_API_KV_LIMIT) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_KV);
    if (!e) return -1;
    e->u.kv.key = key;
    /* Null data leaves the zeroed element with a null value and length 0, whatever len was. Data
       with len 0 differs: its value pointer is set. */
    if (data) {
        e->u.kv.len = len;
        memcpy(e->u.kv.copy, data, len);
        /* Points into the element itself, so a bytewise copy of the element would still refer to
           the first one's buffer. */
        e->u.kv.value = e->u.kv.copy;
    }
    return queue_element(e);
}

int api_zone_atomicid_req(uint32_t type, uint32_t count) {
    /* The second test catches what the mask hides: 0x101 masks to 1 and could pass the first test,
       but is over 0xFF. */
    if (!atomic_load(&g_initialised) || (type & 0xFF) > ZONE_API_ATOMIC_TYPE_MAX || type > 0xFF) return -1;
    zone_element_t* e = new_element(ZONE_ELEM_ATOMIC_ID);
    if (e) {
        e->u.atomic.type = (uint8_t)type;
        e->u.atomic.count = count;
    }
    return queue_element(e);
}

int api_zone_send_audio(int channel, const void* data, uint32_t len) {
    if (!atomic_load(&g_initialised)) return -1;
    /* The result is the session's own; no element is made, so ZONE_API_NO_ROOM is not mapped here. */
    return session_send_audio(channel, data, len);
}

int api_zone_send_pen(uint32_t flag, const void* data, uint32_t len) {
    if (!atomic_load(&g_initialised)) return -1;
    return session_send_pen(flag, data, len);
}

int api_zone_send_blob(uint32_t to_uid, uint16_t token, const void* data, uint32_t len) {
    if (!atomic_load(&g_initialised)) return -1;
    /* The session takes the token before the uid, the reverse of this function's order; both are
       integers, so a swap would compile. */
    return session_send_blob(token, to_uid, data, len);
}
