# Sources of the C protocol layer, shared by the library and the stand-alone fuzzing build.
set(PARLO_PROTOCOL_SOURCES
    su_platform.c
    wb_ae.c
    wb_arraylist.c
    wb_byte_buf.c
    wb_checksum.c
    wb_cl_transport.c
    wb_hash_map.c
    wb_list.c
    wb_mem_slab.c
    wb_order_channel.c
    wb_reliable_channel.c
    wb_object_pool.c
    wb_skiplist.c
    wb_stream.c
    wb_trans_log.c
    wb_zone_log.c
    wb_zone_msg.c
)
list(TRANSFORM PARLO_PROTOCOL_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# The video channel client: codec, pacing and rate statistics, forward error correction, sender,
# receiver and jitter buffer, session and C API. Shared with the stand-alone fuzzing build.
set(PARLO_VCH_SOURCES
    api_vch.c
    wb_flex_fec.c
    wb_vch_buffer.c
    wb_vch_msg.c
    wb_vch_pacer.c
    wb_vch_receiver.c
    wb_vch_sender.c
    wb_vch_session.c
)
list(TRANSFORM PARLO_VCH_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# The room client above the transport: connector and router, room logic, media manager and pen engine,
# the session thread and the zone C API (needs zstd). Shared with the stand-alone fuzzing build.
set(PARLO_ZONE_SOURCES
    api_zone.c
    wb_cl_zone.c
    wb_pen_engine.c
    wb_zone_connector.c
    wb_zone_media.c
    wb_zone_session.c
)
list(TRANSFORM PARLO_ZONE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# The peek client: message codec, TCP framing, session with speaker reassembly, and its C API. Shared with
# the stand-alone fuzzing build.
set(PARLO_PEEK_SOURCES
    api_peek.c
    wb_peek_msg.c
    wb_peek_session.c
    wb_peek_tcp.c
)
list(TRANSFORM PARLO_PEEK_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# Class replay: the recorded-class file reader and simulator, the replayed streams' frame rings and the
# replay C API (needs zstd). Shared with the stand-alone fuzzing build.
set(PARLO_REPLAY_SOURCES
    api_replayer.c
    sim_receiver.c
    sim_vch.c
)
list(TRANSFORM PARLO_REPLAY_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
