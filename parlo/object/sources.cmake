# Sources of the session facade, shared by the library and the stand-alone fuzzing build.
set(PARLO_ZONEFRAME_SOURCES
    ZoneFrame.cpp
    ZoneFrameAudio.cpp
    ZoneFrameEvents.cpp
    ZoneFrameRoom.cpp
    ZoneFrameCompression.cpp
    ZoneFrameVideo.cpp
    ReplayerFrame.cpp
    VideoReplayer.cpp
)
list(TRANSFORM PARLO_ZONEFRAME_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
