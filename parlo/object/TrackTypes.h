#pragma once
// Records of the tracking reports: the common values of one report and the marks that carry the
// values of each kind.
#include <cstdint>
#include <string>
#include <vector>

#include "parlo/ZoneFrameDefines.h"

namespace Parlo {

// Stages of a class a report marks.
enum TrackStep : int {
    kTrackStepEnterStarted = 1,
    kTrackStepConnectResult = 2,
    kTrackStepRoomLeft = 3,
    kTrackStepEnterBegin = 4,
    kTrackStepVideoChannel = 5,
    kTrackStepLeft = 6,
    kTrackStepNetworkQuality = 7,
    kTrackStepVideoChannelLost = 8,
    kTrackStepKickedOut = 9,
    kTrackStepLocalVideo = 100,
    kTrackStepAudioRecorderStart = 102,
    kTrackStepAudioRecorderStop = 103,
    kTrackStepCameraRecorderStop = 105,
    kTrackStepAudioPlayerStart = 106,
    kTrackStepAudioPlayerStop = 107,
    kTrackStepVideoPlayerStart = 108,
    kTrackStepVideoPlayerStop = 109,
    kTrackStepStateReport = 201,
    kTrackStepSpeakerSwitched = 202,
    kTrackStepMicrophoneSwitched = 203,
    kTrackStepDeviceError = 204,
};

// Outcome code of a mark; 0 is success, the others depend on the step.
enum TrackCode : int { kTrackCodeOk = 0 };

struct TrackData {
    std::string order_id;
    int version = 0;
    int terminal = 0;
    int64_t ts = 0;  // milliseconds since 1970
    TrackStep step = TrackStep(0);
    uint32_t roomid = 0;
    uint32_t uid = 0;
    TrackCode code = kTrackCodeOk;
    int delay = 0;
};

// Kinds of marks; a header of any other kind, or none, gives a report an empty "mark".
enum TrackMarkType : int {
    kTrackMarkNone = 0,
    kTrackMarkConnect = 1,
    kTrackMarkUid = 2,
    kTrackMarkState = 3,
    kTrackMarkFlag = 4,
    kTrackMarkTransfer = 5,
    kTrackMarkError = 6,
    kTrackMarkCrash = 7,
    kTrackMarkClient = 8,
};

struct TrackMarkHeader {
    explicit TrackMarkHeader(int mark_type = kTrackMarkNone) : type(mark_type) {}
    virtual ~TrackMarkHeader() = default;
    int type;
};

struct TrackMarkConnect : TrackMarkHeader {
    TrackMarkConnect() : TrackMarkHeader(kTrackMarkConnect) {}
    std::string policy;
    std::string conn_param;  // the connect-parameter JSON; its token is never reported
    std::string brand;
    std::string model;
    std::string sys_version;
    std::string cpu_model;
    int64_t memory_capacity = 0;
};

struct TrackMarkUid : TrackMarkHeader {
    TrackMarkUid() : TrackMarkHeader(kTrackMarkUid) {}
    int64_t uid = 0;
};

struct TrackMarkState : TrackMarkHeader {
    TrackMarkState() : TrackMarkHeader(kTrackMarkState) {}
    int loss = 0;
    int rtt = 0;
    int audio_in_level = 0;
    int audio_out_level = 0;
    int audio_in_rate = 0;
    int audio_out_rate = 0;
    int video_in_rate = 0;
    int video_out_rate = 0;
    int pen_in_num = 0;
    int pen_out_num = 0;
    int cpu = 0;
    int app_cpu = 0;
    int memory = 0;
    int aec = 0;
    int jitter_ms = 0;
    int net_type = 0;
    std::vector<std::string> audio_in_dev_list;
    std::vector<std::string> audio_out_dev_list;
    std::vector<std::string> video_dev_list;
    std::string curr_audio_in_dev;
    std::string curr_audio_out_dev;
    std::string curr_video_dev;
    int earphone_state = 0;
    int ping_rtt = 0;
    int wifi_signal = 0;
};

struct TrackMarkFlag : TrackMarkHeader {
    TrackMarkFlag() : TrackMarkHeader(kTrackMarkFlag) {}
    int flag = 0;
};

struct TrackMarkTransfer : TrackMarkHeader {
    TrackMarkTransfer() : TrackMarkHeader(kTrackMarkTransfer) {}
    int total_time = 0;
    int speed = 0;
    int ratio = 0;
    int file_size = 0;
};

struct TrackMarkError : TrackMarkHeader {
    TrackMarkError() : TrackMarkHeader(kTrackMarkError) {}
    int code = 0;
    std::string detail;
};

// A crash mark carries the crash text only: the reporter's phone number is never reported.
struct TrackMarkCrash : TrackMarkHeader {
    TrackMarkCrash() : TrackMarkHeader(kTrackMarkCrash) {}
    std::string crash_info;
};

struct TrackMarkClient : TrackMarkHeader {
    TrackMarkClient() : TrackMarkHeader(kTrackMarkClient) {}
    std::string client_mark;
};

}  // namespace Parlo
