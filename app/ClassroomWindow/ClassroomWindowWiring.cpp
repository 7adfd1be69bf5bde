// Every connection the class window makes once, at construction.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"
#include "model/others/PStageManager.h"

namespace Lyn {

// Call once, after the title bar, m_courseHttpHelper and m_zoneFrameWrapper are set: the
// connections bind to the objects those pointers hold now. None of them asks for uniqueness, so a
// second call would run each handler twice per signal. With this window as the receiver, Qt drops
// the connections when it is destroyed, even if the sender lives on.
void ClassroomWindow::InitConnects() {
    CourseHttpHelper* course = m_courseHttpHelper;
    // The echo report, the play record id and the class finish each have two outcomes, a reply and
    // a network error. Both are connected, so the window hears of a failed request as well as an
    // answered one.
    connect(course, &CourseHttpHelper::reportEchoReply, this, &ClassroomWindow::OnReportEchoResponse);
    connect(course, &CourseHttpHelper::reportEchoNetError, this, &ClassroomWindow::OnReportEchoNetError);
    connect(course, &CourseHttpHelper::signalCreatePlayRecordIdReply, this,
            &ClassroomWindow::OnCreatePlayRecordIdResponse);
    connect(course, &CourseHttpHelper::signalCreatePlayRecordIdNetError, this,
            &ClassroomWindow::OnCreatePlayRecordIdNetError);
    connect(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::forceLogoutNotify, this,
            &ClassroomWindow::slotForceLogout);
    // Not to be confused with the title bar's signal_finishClass, which announces that the user
    // confirmed; these two carry what the HTTP helper reports about the finish.
    connect(course, &CourseHttpHelper::sigFinishClassReply, this, &ClassroomWindow::onFinishClassResponse);
    connect(course, &CourseHttpHelper::sigFinishClassNetError, this, &ClassroomWindow::onFinishClassNetError);

    // Silently does nothing when the bar does not exist yet, and its buttons would then reach no
    // handler in the window.
    ConnectTitleBar();

    // The wrapper is optional: without it the block is skipped and the rest of the window is still
    // wired. A wrapper assigned or replaced later gets no connections from this call.
    ZoneFrameWrapper* z = m_zoneFrameWrapper;
    if (z) {
        using W = ClassroomWindow;
        using Z = ZoneFrameWrapper;
        // With member pointers the compiler checks each pair: a handler may take fewer arguments
        // than its signal, but those it takes must convert. Changing a signal's parameters can
        // therefore break the build here instead of losing the call at run time.
        connect(z, &Z::signal_on_connect_notify, this, &W::OnConnectNotify);
        connect(z, &Z::signal_on_disconnect_notify, this, &W::OnDisconnectNotify);
        connect(z, &Z::signal_on_reconnect_notify, this, &W::OnReconnectNotify);
        // The default connection type applies: if the wrapper emits from another thread, the call
        // is queued to the window's thread, and the argument types must then be known to Qt's
        // meta-type system.
        connect(z, &Z::signal_on_local_user_add, this, &W::OnAddLocalUser);
        connect(z, &Z::signal_on_remote_user_add, this, &W::OnAddRemoteUser);
        connect(z, &Z::signal_on_del_user, this, &W::OnDelUser);
        connect(z, &Z::signal_on_open_local_mic_notify, this, &W::OnOpenLocalMicNotify);
        connect(z, &Z::signal_on_close_local_mic_notify, this, &W::OnCloseLocalMicNotify);
        connect(z, &Z::signal_on_open_remote_mic_notify, this, &W::OnOpenRemoteMicNotify);
        connect(z, &Z::signal_on_close_remote_mic_notify, this, &W::OnCloseRemoteMicNotify);
        connect(z, &Z::signal_on_mic_queue_notify, this, &W::OnMicQueueNotify);
        connect(z, &Z::signal_on_ctrl_message, this, &W::OnCtrlMessage);
        connect(z, &Z::signal_on_chat_message, this, &W::OnChatMessage);
        connect(z, &Z::signal_on_blob_data, this, &W::OnBlobData);
        connect(z, &Z::signal_on_blob_data_progress, this, &W::OnBlobDataProgress);
        // The order of these lines carries no meaning, as each signal has its own handler; the
        // handlers run in the order the wrapper emits.
        connect(z, &Z::signal_on_room_state_init_notify, this, &W::OnRoomStateInitNotify);
        connect(z, &Z::signal_on_room_state_change_notify, this, &W::OnRoomStateChangeNotify);
        connect(z, &Z::signal_on_user_mic_state_change, this, &W::OnUserMicStateChange);
        connect(z, &Z::signal_on_user_stage_state_change, this, &W::OnUserStageStateChange);
        connect(z, &Z::signal_on_user_chat_state_change, this, &W::OnUserChatStateChange);
        connect(z, &Z::signal_on_user_kick_state_change, this, &W::OnUserKickStateChange);
        connect(z, &Z::signal_on_user_auth_state_change, this, &W::OnUserAuthStateChange);
        connect(z, &Z::signal_on_user_head_state_change, this, &W::OnUserHeadStateChange);
        connect(z, &Z::signal_on_kickout_notify, this, &W::OnKickoutNotify);
        connect(z, &Z::signal_on_error, this, &W::OnError);
        connect(z, &Z::signal_on_lock_notify, this, &W::OnLockNotify);
        connect(z, &Z::signal_on_graph_data, this, &W::OnGraphData);
        connect(z, &Z::signal_on_graph_sync_data, this, &W::OnGraphSyncData);
        connect(z, &Z::signal_on_kv_op_notify, this, &W::OnKVOpNotify);
        connect(z, &Z::signal_on_kv_sync_notify, this, &W::OnKVSyncNotify);
        connect(z, &Z::signal_on_publish_notify, this, &W::OnPublishNotify);
        // Feeds the title bar: OnStateInfo reads loss, rtt and inum from the text, updates the
        // network icon, then shows or hides the banner below it.
        connect(z, &Z::signal_on_state_info, this, &W::OnStateInfo);
        connect(z, &Z::signal_on_vch_connect_notify, this, &W::OnVchConnectNotify);
        connect(z, &Z::signal_on_vch_error_notify, this, &W::OnVchErrorNotify);
        connect(z, &Z::signal_on_vch_disconnect_notify, this, &W::OnVchDisconnectNotify);
        // The second argument (the library's result) is not the window's concern.
        connect(z, &Z::signal_on_vch_start_record, this, [this](uchar pic_id, int) { OnVchStartRecord(pic_id); });
        // The start signal above needs a lambda to pass on pic_id alone. Its context object is the
        // window, so Qt does not call it once the window is gone.
        connect(z, &Z::signal_on_vch_stop_record, this, &W::OnVchStopRecord);
        connect(z, &Z::signal_on_vch_start_play, this, &W::OnVchStartPlay);
        connect(z, &Z::signal_on_vch_stop_play, this, &W::OnVchStopPlay);
        connect(z, &Z::signal_on_vch_state, this, &W::OnVchState);
        connect(z, &Z::signal_on_vch_adjust, this, &W::OnVchAdjust);
        connect(z, &Z::signal_on_dev_state_changed, this, &W::OnDevStateChanged);
        connect(z, &Z::signal_on_dev_added, this, &W::OnDevAdded);
        connect(z, &Z::signal_on_dev_removed, this, &W::OnDevRemoved);
        connect(z, &Z::signal_on_default_device_changed, this, &W::OnDefaultDeviceChanged);
        connect(z, &Z::signal_on_open_mic_failed, this, &W::OnOpenMicFailed);
        connect(z, &Z::signal_on_open_speaker_failed, this, &W::OnOpenSpeakerFailed);
        connect(z, &Z::signal_on_recording_error, this, &W::OnRecordingError);
        connect(z, &Z::signal_on_playing_error, this, &W::OnPlayingError);
        connect(z, &Z::signal_on_class_over, this, &W::OnClassOver);
        connect(z, &Z::signal_on_rep_read_notify, this, &W::OnReplayReadNotify);
        connect(z, &Z::signal_on_rep_reading, this, &W::OnReplayReading);
        connect(z, &Z::signal_on_rep_playing, this, &W::OnReplayPlaying);
        connect(z, &Z::signal_on_rep_seeking, this, &W::OnReplaySeeking);
        connect(z, &Z::signal_on_rep_seek_notify, this, &W::OnReplaySeekNotify);
        connect(z, &Z::signal_on_rep_finished_notify, this, &W::OnReplayFinishedNotify);
        connect(z, &Z::signal_on_atomic_id_notify, this, &W::OnAtomicIdNotify);
        // Connections for further wrapper signals belong inside this block, where z is known not
        // to be null.
        connect(z, &Z::sig_current_audio_device_changed, this, &W::onCurrentAudioDeviceChanged);
    }
    // The canvas host has its own check, so it may be absent whether or not there is a wrapper.
    if (m_canvasHost) connect(m_canvasHost, &CanvasBGView::signal_canvasPosChanged, this, &ClassroomWindow::OnCanvasPosChanged);
    connect(CourseDataHolder::getInstance(), &CourseDataHolder::sigCountdown, this, &ClassroomWindow::onCourseCountDown);
    PStageManager* stage = PStageManager::getInstance();
    connect(stage, &PStageManager::sigRotateErrorHappend, this, &ClassroomWindow::onRotateErrorHappend);
    // Each emission shows a toast; repeats are not merged. The text is looked up inside the
    // lambda, at the moment of the signal and not when the window is built.
    connect(stage, &PStageManager::sigReachMaxBigHead, this, [this] {
        const QString text = Locale::Text("IDS_LOCKED_MAX_ROTATE_GROUP");
        showToastWidget(text, kToastMs);
        // The log receives the text the user saw, not its key.
        RUV_LOG_INFO(QStringLiteral("error=%1").arg(text));
    });
}

}  // namespace Lyn
