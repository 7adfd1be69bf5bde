# The upload library's sources, shared by the library target and the stand-alone fuzzing build.
set(UPLOADER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The readers of outside input alone (configuration, replies, stored headers), which the fuzz
# targets build without libcurl and SQLite.
set(UPLOADER_PARSER_SOURCES
    ${UPLOADER_SOURCE_DIR}/UploadConfig.cpp
    ${UPLOADER_SOURCE_DIR}/UploadReplies.cpp
)
set(UPLOADER_SOURCES
    ${UPLOADER_PARSER_SOURCES}
    ${UPLOADER_SOURCE_DIR}/AuthTable.cpp
    ${UPLOADER_SOURCE_DIR}/Base64.cpp
    ${UPLOADER_SOURCE_DIR}/CTrack.cpp
    ${UPLOADER_SOURCE_DIR}/MD5.cpp
    ${UPLOADER_SOURCE_DIR}/SecretFilter.cpp
    ${UPLOADER_SOURCE_DIR}/UploadLog.cpp
    ${UPLOADER_SOURCE_DIR}/uploader.cpp
    ${UPLOADER_SOURCE_DIR}/uploader_db.cpp
    ${UPLOADER_SOURCE_DIR}/uploader_protocol.cpp
)
