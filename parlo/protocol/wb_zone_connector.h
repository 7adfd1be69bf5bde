#pragma once
/* Connector of one room: connect, keep-alive pings with round-trip and loss smoothing, the server's
 * notices that end a connection, and leaving; plus the optional router that traces alternative server
 * addresses and picks a better master. */
#include <stdint.h>

#include "parlo_export.h"
#include "su_platform.h"
#include "wb_zone_msg.h"

PARLO_BEGIN_DECLS

struct zone_s;
struct connect_param_s;

/* Real timers of the connection; tests scale them through the room's timing record. */
#define CONNECTOR_CONNECT_TIMEOUT_US 10000000ull
#define CONNECTOR_PING_INTERVAL_US 300000ull
#define CONNECTOR_DISCONNECT_TIMEOUT_US 6000000ull
/* Unanswered pings: quality warning from this count on, socket rebind at, connection lost at. */
#define CONNECTOR_QUALITY_PINGS 11
#define CONNECTOR_REBIND_PINGS 30
#define CONNECTOR_LOST_PINGS 91
#define CONNECTOR_QUALITY_RTT_PENALTY_MS 100
#define CONNECTOR_INITIAL_RTT_MS 100
#define CONNECTOR_NO_CONNECTOR_RTT_MS 10000
#define CONNECTOR_MIN_SAMPLE_US 5000
#define CONNECTOR_MIN_SAMPLE_MS 5
#define CONNECTOR_NET_INFO_LOSS 20
#define CONNECTOR_NET_INFO_RTT_MS 300
#define CONNECTOR_OPEN_RTT_US 1000000ull

#define ROUTER_ROUTES 4
#define ROUTER_TRACE_INTERVAL_US 300000ull
#define ROUTER_LOSS_WINDOW_PINGS 20
#define ROUTER_ANSWER_FRESH_US 2000000ull
#define ROUTER_MIN_SAMPLE_US 10000
#define ROUTER_MIN_SAMPLE_MS 10
#define ROUTER_CHANGE_RTT_LIMIT_MS 100000
#define ROUTER_CHANGE_LOSS_LIMIT 1000
#define ROUTER_MIN_ADDR_TEXT 7

/* Zone connection states. */
enum zone_conn_state {
    zone_idle = 0,
    zone_connecting = 1,
    zone_normal = 3,
    zone_disconnecting = 4,
    zone_disconnected = 5
};

typedef struct route_s {
    int in_use;
    uint32_t rtt;
    uint32_t loss;
    uint8_t route;
    uint16_t pings;
    uint16_t answers;
    uint64_t last_answer_us;
    su_addr_t addr;
} route_t;

typedef struct router_s {
    su_clock_fn clock; /* the room's; the monotonic clock when none */
    int started;
    uint64_t last_trace_us;
    su_addr_t master;
    route_t routes[ROUTER_ROUTES];
} router_t;

typedef struct connector_s {
    uint64_t last_us;
    uint64_t last_ping_us;
    uint32_t rtt;
    uint32_t pings;
    uint32_t disconnect_cid;
    su_addr_t master;
    zone_connect_t request;
    uint8_t log_switch;
    char log_dir[1024];
    router_t router;
} connector_t;

int connector_create(struct zone_s* zone);
void connector_destroy(struct zone_s* zone);
void connector_reset(struct zone_s* zone);
int connector_start(struct zone_s* zone, const struct connect_param_s* param);
int connector_stop(struct zone_s* zone);
void connector_check_disconect_ack(struct zone_s* zone, const zone_header_t* header);
int connector_process(struct zone_s* zone, const zone_header_t* header, zone_msg_body_t* body);
void connector_heartbeat(struct zone_s* zone, uint64_t now_us);
void connector_keepon(struct zone_s* zone);
uint32_t connector_get_rtt(struct zone_s* zone);
int connector_select_master(struct zone_s* zone, uint32_t loss);

void router_start(router_t* r);
void router_stop(router_t* r);
void router_reset(router_t* r);
void router_add(router_t* r, struct zone_s* zone, const su_addr_t* addr);
void router_trace(router_t* r, struct zone_s* zone, const su_addr_t* master, uint64_t now_us);
void router_trace_pong(router_t* r, const zone_header_t* header, const zone_trace_t* body, const su_addr_t* from,
                       uint64_t now_us);
int router_select(router_t* r, su_addr_t* master, uint32_t rtt_limit, uint32_t loss_limit);
int router_change(router_t* r, su_addr_t* master);

PARLO_END_DECLS
