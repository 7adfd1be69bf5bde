// How the class window comes into being, enters the room and goes away.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPixmapCache>
#include <QPointer>

#include "Base/Locale.h"
#include "Base/log/Log.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "ClassroomWindow/ClassroomWindowNotifier.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Device/RobotPenMac.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CreatePlayRecordIdResponse.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"
#include "model/course/PCourseUserManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"

namespace Lyn {

ClassroomWindow* ClassroomWindow::s_current = nullptr;

namespace {

// A phone number as a display name: the first three and the last four digits, the rest masked.
QString maskedPhoneName(const QString& phone) {
    // With seven characters or fewer, the first three and last four would cover the whole number,
    // so all of it is masked. Eleven digits give 3 shown, 4 masked, 4 shown.
    if (phone.size() <= 7) return QString(phone.size(), QLatin1Char('*'));
    return phone.left(3) + QString(phone.size() - 7, QLatin1Char('*')) + phone.right(4);
}

}  // namespace

ClassroomWindow::ClassroomWindow(ClassMode mode, QWidget* parent)
    : MovableFramelessDlg(parent), m_classMode(mode), m_courseHttpHelper(new CourseHttpHelper(this)) {
    setWindowTitle(Locale::Text("IDS_APP_NAME"));
    // Fetched before the Init steps below. Without a wrapper m_zoneFrame stays null, so code that
    // uses it has to test it first.
    m_zoneFrameWrapper = ZoneFrameWrapper::GetInstance();
    m_zoneFrame = m_zoneFrameWrapper ? m_zoneFrameWrapper->GetZoneFrameInterface() : nullptr;
    // EnterRoomImpl sets the enter type and the speed again, because re-entering an open window
    // does not run this constructor. Setting them here as well gives the Init steps the right
    // values.
    PCourseManager::getInstance()->setCurrentCourseEnterType(mode == ClassModeLive);
    PCourseManager::getInstance()->setCurrentReplaySpeed(1.0f);
    InitUI();
    InitAITestComboBox();
    InitConnects();
    if (mode == ClassModeLive) {
        InitPen();
    } else {
        InitReplay();
    }
    InitSize();
    PeerViewArea::getInstance()->reset(QSize(0, 0));
    connect(PSignalMiddleware::getInstance(), &PSignalMiddleware::sigPublicSignal, this,
            &ClassroomWindow::doPublicSignal);
}

ClassroomWindow::~ClassroomWindow() {
    // A strip lent to the sharing window is still this window's: it goes with the window rather than
    // being left behind when the canvas closes that window.
    if (m_canvasView) {
        if (ScreenShareSelectWnd* share = m_canvasView->screenShareSelectWnd()) {
            if (CameraView* strip = share->GetCameraView()) {
                share->SetCameraView(nullptr);
                ReturnCameraView(strip);
            }
        }
    }
    // The classroom singletons outlive the window; each forgets this class, in dependency order.
    QPixmapCache::clear();
    PKGroupMember::get()->clear();
    PeerViewManager::Destroy();
    GadgetsManager::getInstance()->reset();
    BoardGlobalData::getInstance()->reset();
    BoardViewManager::getInstance()->reset();
    if (m_robotPen) {
        // The callback goes first, so that disconnecting the pen does not report back into a
        // window that is being destroyed.
        m_robotPen->SetEventCb(nullptr);
        m_robotPen->Disconnect();
        m_robotPen.reset();
    }
    BoardShapeFactory::reset();
    // The roster is this class's: a later class of the same course whose requests fail must not list
    // these students with their online flags.
    PCourseUserManager::getInstance()->uninitialize();
    // The notifier may have cleared s_current at signal_close already, and a deletion on close
    // comes later than that. A newer window could hold the pointer by then, and it must not be
    // wiped.
    if (s_current == this) s_current = nullptr;
}

// True means the request was taken on, not that the room was entered: a failure inside
// EnterRoomImpl shows up as a latched window with its closing box, while the result here stays
// true.
bool ClassroomWindow::EnterRoom(const CourseInfo& course_info, const QString& conn_param, bool replay) {
    // The connect parameters carry the room credentials: only their size is logged.
    RUV_LOG_INFO(QStringLiteral("course_id=%1, replay=%2, conn_param length=%3")
                     .arg(course_info.course_id)
                     .arg(replay)
                     .arg(conn_param.size()));
    PUserManager::getInstance()->init();
    PStageManager::getInstance()->init();
    if (s_current) {
        // Latching disconnected this window from the session bridge, so entering again would join
        // a room whose notifications no longer reach it. The caller has to wait until the window
        // is gone.
        if (s_current->m_closingLatched) {
            RUV_LOG_WARNING(QStringLiteral("the open class window is closing: entering %1 refused").arg(course_info.course_id));
            return false;
        }
        // The mode counts as well as the course: asking for the live class of course A while the
        // replay of A is open is refused, just like asking for course B.
        const ClassMode wanted = replay ? ClassModeReplay : ClassModeLive;
        if (s_current->m_courseInfo.course_id != course_info.course_id || s_current->m_classMode != wanted) {
            RUV_LOG_WARNING(QStringLiteral("a class window for course %1 (mode %2) is open: entering %3 (mode %4) refused")
                                .arg(s_current->m_courseInfo.course_id)
                                .arg(int(s_current->m_classMode))
                                .arg(course_info.course_id)
                                .arg(int(wanted)));
            return false;
        }
        s_current->EnterRoomImpl(course_info, conn_param);
        return true;
    }
    auto* wnd = new ClassroomWindow(replay ? ClassModeReplay : ClassModeLive, nullptr);
    // Set before EnterRoomImpl, so that code reached while entering already finds the window
    // through GetCurrentClassroom.
    s_current = wnd;
    wnd->setAttribute(Qt::WA_DeleteOnClose);
    wnd->EnterRoomImpl(course_info, conn_param);
    wnd->show();
    wnd->activateWindow();
    // The address of the pointer is passed, not its value: the notifier clears s_current through
    // it when the window emits signal_close.
    ClassroomWindowNotifier::getInstance()->onClassroomWindowChanged(&s_current);
    return true;
}

bool ClassroomWindow::IsInRoom() { return s_current != nullptr; }

ClassroomWindow* ClassroomWindow::GetCurrentClassroom() { return s_current; }

// Replaces the course record without entering the room again or changing the title set here.
// EnterRoom compares later requests with the course_id stored by this call, so a record with
// another id changes which requests the open window accepts.
void ClassroomWindow::UpdateCourseInfo(const CourseInfo& course_info) {
    if (m_canvasView) m_canvasView->UpdateCourseInfo(course_info);
    m_courseInfo = course_info;
    PCourseManager::getInstance()->setCurrentCourseId(course_info.course_id);
}

// 0 stands for no room frame.
unsigned int ClassroomWindow::GetCurrRoomId() const { return m_zoneFrame ? m_zoneFrame->get_room_id() : 0u; }

// Runs for a new window and again when the open one is re-entered, so it sets the whole per-course
// state each time. A replay either starts from the file on disk or begins a download, and returns
// before the live connect part.
void ClassroomWindow::EnterRoomImpl(const CourseInfo& course_info, const QString& conn_param) {
    m_courseInfo = course_info;
    RUV_LOG_INFO(QStringLiteral("course_info.havegroupflag=%1").arg(course_info.havegroupflag));
    PCourseManager* courses = PCourseManager::getInstance();
    courses->setCurrentCourseId(course_info.course_id);
    courses->setCurrentCourseHaveGroupFlag(course_info.havegroupflag);
    courses->setCurrentCourseEnterType(m_classMode == ClassModeLive);
    courses->setCurrentReplaySpeed(1.0f);
    Log::GetInstance().SetOrderId(course_info.course_id);

    if (m_classMode == ClassModeReplay) {
        const QString title = course_info.course_name + QStringLiteral(" - ") + Locale::Text("IDS_COURSE_REPLAY");
        SetTitleBarTitle(title);
        setWindowTitle(title);
        if (m_canvasView) m_canvasView->SetCourseInfo(course_info);
        const QString path = ReplayFilePath();
        // An empty path means the course id failed the file name check. No room has been entered
        // at this point, so closing is latched without leaving one.
        if (path.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("course id unfit for a file name, replay refused: %1").arg(course_info.course_id));
            LatchClosing(Locale::Text("IDS_ENTER_CLASSROOM_FAILED"), false);
            return;
        }
        // A partial file fails the size check and is fetched again instead of being played.
        if (IsReplayFileComplete(path)) {
            EnterRoomReplay(path);
        } else {
            StartDownloadReplayFile(course_info.recordurl);
        }
        return;
    }

    // The invitation code goes into the title bar only; the window title set below is the plain
    // course name in both cases.
    if (course_info.classmode == 2) {
        SetTitleBarTitle(course_info.course_name +
                         Locale::Text("IDS_CLASSROOM_INVITE_CODE_TITLE").arg(course_info.invitationCode));
    } else {
        SetTitleBarTitle(course_info.course_name);
    }
    setWindowTitle(course_info.course_name);
    if (m_canvasView) m_canvasView->SetCourseInfo(course_info);

    Parlo::ConnectRoomInfo record;
    ConstructConnectRoomInfo(course_info, conn_param, record);
    // A missing room frame is given the result -1, so it takes the same failure path as a refused
    // entry.
    const int result = m_zoneFrame ? m_zoneFrame->enter_room(record) : -1;
    if (result != 0) {
        RUV_LOG_WARNING(QStringLiteral("enter_room failed: %1").arg(result));
        // The room is left here and LatchClosing is told not to: its leave_room branch would also
        // uninitialize PUserManager, which is still used by requestPraise below and is
        // uninitialized in closeEvent.
        if (m_zoneFrame) m_zoneFrame->leave_room();
        LatchClosing(Locale::Text("IDS_ENTER_CLASSROOM_FAILED"), false);
    }
    PUserManager::getInstance()->requestPraise();
}

// The user's identity comes from the login, the room from course_info, and the group from the
// manager's current course. The caller therefore has to set the current course id first, as
// EnterRoomImpl does. Without a current course the group fields keep what out already held.
void ClassroomWindow::ConstructConnectRoomInfo(const CourseInfo& course_info, const QString& conn_param,
                                               Parlo::ConnectRoomInfo& out) {
    const PLoginManager::Info login = PLoginManager::getInstance()->getInfo();
    out.uid = login.uid;
    out.room_id = course_info.room_id;
    out.course_id = course_info.course_id.toStdString();
    out.course_name = course_info.course_name.toStdString();
    out.conn_param = conn_param.toStdString();
    // A display name never shows the whole phone number.
    out.nick_name = (login.nick_name.isEmpty() ? maskedPhoneName(login.phoneno) : login.nick_name).toStdString();
    out.connect_flag = 1;
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    if (course) {
        const PCourse::Info info = course->getInfo();
        out.group_id = static_cast<uint32_t>(info.my_group_id);
        out.group_name = info.my_group_name.toStdString();
    }
    out.replay_path.clear();
}

bool ClassroomWindow::LatchClosing(const QString& text, bool leave_room) {
    if (m_closingLatched) {
        RUV_LOG_INFO(QStringLiteral("closing already latched, dropped: %1").arg(text));
        return false;
    }
    // Set before the room is left and the box is shown, so that another fatal condition raised
    // during those steps is dropped instead of opening a second box.
    m_closingLatched = true;
    // Nothing the room says from now on changes this class.
    if (m_zoneFrameWrapper) disconnect(m_zoneFrameWrapper, nullptr, this, nullptr);
    // closeEvent makes these two calls again once the window closes, so on this path both run
    // twice and have to tolerate it.
    if (leave_room) {
        if (m_zoneFrame) m_zoneFrame->leave_room();
        PUserManager::getInstance()->uninitialize();
    }
    ShowClosingBox(Locale::Text("IDS_TIP"), text);
    return true;
}

// The ranges are spelled out because QChar's own letter and digit tests accept other scripts too.
// "a1_b-2" passes; "../a" fails at its first character, so an id cannot lead out of the folder. 64
// characters pass, 65 do not.
bool ClassroomWindow::IsSafeCourseId(const QString& course_id) {
    if (course_id.isEmpty() || course_id.size() > kMaxCourseIdLength) return false;
    for (const QChar c : course_id) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!ok) return false;
    }
    return true;
}

void ClassroomWindow::ShowClosingBox(const QString& title, const QString& text) {
    // The callback holds a guarded pointer, so confirming the box after the window has been
    // deleted does nothing. Closing through close() runs closeEvent, which does the remaining
    // teardown.
    QPointer<ClassroomWindow> self(this);
    m_closingBox = CustomMsgBox::InformationWithShow(
        this, title, text,
        [self] {
            if (self) self->close();
        },
        [] {});
}

// The middleware sends its signals by id to whoever is connected; ids other than
// CourseDetailsCopied are ignored here.
void ClassroomWindow::doPublicSignal(int id, QVariant value) {
    Q_UNUSED(value);
    if (id == PSignalMiddleware::CourseDetailsCopied) showToastWidget(Locale::Text("IDS_COPY_SUCCESS"), kToastMs);
}

void ClassroomWindow::OnCreatePlayRecordIdResponse(const QSharedPointer<CreatePlayRecordIdResponse>& response) {
    // On a null or refused response the record id keeps its earlier value, -1 if none was ever
    // given.
    if (!response || response->code != 0) return;
    m_playRecordId = response->play_record_id;
    // The report time starts at the arrival of the id and uses the replay clock, so a clock set by
    // a test applies here too.
    m_lastPlayRecordReportTime = ReplayNow();
}

// A network error leaves m_playRecordId unchanged, and the replay goes on without a notice.
void ClassroomWindow::OnCreatePlayRecordIdNetError(int, const QString&) {}

// Neither the answer to an echo report nor its network error changes anything in the window.
void ClassroomWindow::OnReportEchoResponse(const QSharedPointer<CourseBaseResponse>&) {}

void ClassroomWindow::OnReportEchoNetError(int, const QString&) {}

// The order matters: replay progress is recorded before the canvas quits and the room is left, and
// the signals come last, when the teardown here is done. Accepting the event lets WA_DeleteOnClose
// delete the window.
void ClassroomWindow::closeEvent(QCloseEvent* event) {
    if (m_classMode == ClassModeReplay) {
        UpdateReplayRecord();
        updatePlayRecordRime(false);
    }
    if (m_canvasView) m_canvasView->doQuit();
    if (m_zoneFrame) m_zoneFrame->leave_room();
    PUserManager::getInstance()->uninitialize();
    // Emitted ahead of signal_close, because the notifier clears s_current on that one; a directly
    // connected listener for the forced logout can still reach the window through
    // GetCurrentClassroom.
    if (m_forceLogout) emit signal_forceLogout_close();
    emit signal_close();
    event->accept();
}

}  // namespace Lyn
