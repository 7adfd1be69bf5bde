// What the canvas asks of the rest of the program, answered as a program without a room, a network, a
// web engine or cameras would. The session bridge has no facade (publishing a record only logs); who
// the member is comes from the input. The web courseware views are empty views over the real base
// widget (no page is ever loaded), the cache finds nothing and starts nothing, the cloud-file, upload,
// user-list and board-save windows are plain dialogs. What only a member tile or a camera would reach
// stops the run if it is ever called: the fuzzer sends no camera records.
#include <QDebug>
#include <cstdlib>

#include "CanvasFuzzRole.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Canvas/H5/H5CWView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"
#include "ClassroomWindow/CoursewareSource/H5OperableCourseware.h"
#include "ClassroomWindow/ScreenShareMac.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Camera/VideoHideBtn.h"
#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Statistic/Statistic.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "ClassroomWindow/Canvas/Base/CoursewareFileStatusListener.h"
#include "Base/ui/CustomMsgBox.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/TimeCalibrator.h"
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"
#include "model/user/PUserManager.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "model/course/PCourseUserManager.h"

namespace CanvasFuzz {
namespace {
// Kept from one input to the next until setSelfTeacher() is called again; before the first call
// the member is no teacher.
bool g_teacher = false;
// A local static is built on first use, so the map exists even if it is asked for while other
// files' statics are still being set up. setRoomMembers() fills it; GetUserInfo() and
// GetStudentCount() read it.
std::map<unsigned int, Parlo::UserInfo>& members() {
    static std::map<unsigned int, Parlo::UserInfo> seated;
    return seated;
}
}  // namespace
void setSelfTeacher(bool teacher) { g_teacher = teacher; }
bool selfTeacher() { return g_teacher; }
// Replaces the whole map instead of merging, so passing an empty one clears the room.
void setRoomMembers(const std::map<unsigned int, Parlo::UserInfo>& seated) { members() = seated; }
}  // namespace CanvasFuzz

namespace Lyn {

// These definitions stand in for the real session bridge's at link time. Linking the real source
// file as well would define the same symbols twice.
ZoneFrameWrapper* ZoneFrameWrapper::s_instance = nullptr;
ZoneFrameWrapper::ZoneFrameWrapper(QObject* parent) : QObject(parent) {}
ZoneFrameWrapper::~ZoneFrameWrapper() = default;
// Made on the first request and without a parent; nothing here deletes it, so the pointer holds
// for the rest of the run.
ZoneFrameWrapper* ZoneFrameWrapper::GetInstance() {
    if (!s_instance) s_instance = new ZoneFrameWrapper(nullptr);
    return s_instance;
}
// Leaves the reference as it was: the caller has to go by the result.
bool ZoneFrameWrapper::localUser(Parlo::UserInfo&) const { return false; }
// Read anew at each question, so a role set for an input counts from the next call on.
bool ZoneFrameWrapper::IsSelfTeacher() { return CanvasFuzz::selfTeacher(); }
bool ZoneFrameWrapper::IsSelfAdmin() { return false; }
// Writes info only when the uid is seated. With just member 5 in the room, asking for 5 copies the
// record and returns true, while asking for 6 returns false and leaves info alone.
bool ZoneFrameWrapper::GetUserInfo(uint uid, Parlo::UserInfo& info) {
    const auto it = CanvasFuzz::members().find(uid);
    if (it == CanvasFuzz::members().end()) return false;
    info = it->second;
    return true;
}
// A student's rights come from the canvas's operable state the input sets.
bool ZoneFrameWrapper::IsSelfAuthorized() { return false; }
bool ZoneFrameWrapper::IsConcernedUid(const Parlo::UserInfo&) { return false; }
// Counts by identity, not by the size of the map: one teacher and two students give 2, and an
// empty room gives 0.
int ZoneFrameWrapper::GetStudentCount() {
    int students = 0;
    for (const auto& member : CanvasFuzz::members()) students += member.second.identity == Parlo::ezone_student ? 1 : 0;
    return students;
}
// The map is left untouched, and false tells the caller that there are no groups.
bool ZoneFrameWrapper::GetGroupMap(std::map<uint, std::string>&) { return false; }

// The classroom's QML types are the application object's; the chat list only asks to be registered.
bool addClassroomQmlTypeRegistrar(ClassroomQmlTypeRegistrar) { return true; }

// No push channel: no file status arrives.
FileSystemNotifier::FileSystemNotifier(QObject* parent) : QObject(parent) {}
// The parsers return without reading their input: an output argument stays as the caller made it,
// and a returned path is empty.
void FileSystemNotifier::parseFileStatusInfo(const QJsonObject&, FileStatusInfo&) {}
QString FileSystemNotifier::parseFilePath(const QJsonObject&) { return {}; }
bool FileSystemNotifier::isCurrentPathNotification(int, QJsonObject) const { return false; }
void FileSystemNotifier::parseMsgData(int, QString) {}

// Usage events go nowhere.
Statistic* Statistic::GetInstance() {
    // Held by pointer and not deleted, so a caller that reports an event during program exit still
    // finds the object.
    static Statistic* instance = new Statistic;
    return instance;
}
// The event is dropped, so code that reports usage runs through its normal path without any
// network.
void Statistic::PostEvent(const EventData&) {}

bool GlobalConfig::isTabletEntered() { return false; }

// The member list's praise requests: no praise is ever asked for without a room.
CourseHttpHelper::CourseHttpHelper(QObject* parent) : QObject(parent) {}
// Aborts instead of doing nothing: if an input ever got here, the assumption that no praise is
// requested would be wrong, and libFuzzer reports the abort together with that input.
void CourseHttpHelper::getPraiseRequest(const GetPraiseRequest&) { std::abort(); }
void CourseHttpHelper::givePraiseRequest(const GivePraiseRequest&) { std::abort(); }
// Qt's generated meta-object code refers to the slots a class declares, so the link needs a body
// for them even where no signal ever arrives.
void CourseHttpHelper::slotMateResponse(CourseMateRequest::mateCmd) {}
void CourseHttpHelper::slotCourseListReponse() {}
void CourseHttpHelper::slotJoinCourseResponse() {}
void CourseHttpHelper::slotFetchCourseInfoResponse() {}
void CourseHttpHelper::slotGetCoursePagedMetaResponse() {}
void CourseHttpHelper::slotGetPageIndexCoursesResponse() {}
void CourseHttpHelper::slotCreateTrialResponse() {}
void CourseHttpHelper::slotReportEchoResponse() {}
void CourseHttpHelper::slotGetStudensResponse() {}
void CourseHttpHelper::slotGetPraiseResponse() {}
void CourseHttpHelper::slotGivePraiseResponse() {}
void CourseHttpHelper::slotCreatePlayRecordIdResponse() {}
void CourseHttpHelper::slotUpdatePlayRecordTimeResponse() {}
void CourseHttpHelper::slotGetRecordInfoResponse() {}
void CourseHttpHelper::slotFinishClassResponse() {}

// The web views: the base widget's behaviour, no page.
H5CWView::H5CWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent) {}
// Views of this class can be constructed, so its vtable is needed, and that refers to the class's
// virtual functions. Overrides that do nothing still need a body for the link.
H5CWView::~H5CWView() = default;
// Passed on, so the base widget still learns the operable state; no page has to be told.
void H5CWView::SetOperable(bool operable) { CoursewareBaseWidget::SetOperable(operable); }
// Sync commands that reach the view end here, after the canvas has already parsed and routed them.
void H5CWView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>&) {}
void H5CWView::HandleSyncCmd(const std::shared_ptr<BaseCmd>&) {}
void H5CWView::Sync() {}
void H5CWView::CloseContext() {}
// Answers true where H5OperableCourseware answers false, so the canvas can meet both cases.
bool H5CWView::toolBarShouldFaded() const { return true; }
void H5CWView::loadCourseware() {}
void H5CWView::OnNextClicked() {}
void H5CWView::OnPrevClicked() {}
void H5CWView::OnPageChanged(int) {}
void H5CWView::OnCreateNewClicked() {}
void H5CWView::OnCopyClicked() {}
void H5CWView::OnUrlRequest(QString, QMap<QString, QString>) {}
void H5CWView::OnLoadFinished() {}
void H5CWView::OnStateChange(int, int, QString) {}
void H5CWView::HandleH5CWSyncCmd(H5CWSyncCommand*) {}
// Handing the event to the base keeps the filtering of the base widget working; returning false
// instead would switch it off for this view.
bool H5CWView::eventFilter(QObject* watched, QEvent* event) {
    return CoursewareBaseWidget::eventFilter(watched, event);
}
void H5CWView::resizeEvent(QResizeEvent* event) { CoursewareBaseWidget::resizeEvent(event); }

H5OperableCourseware::H5OperableCourseware(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : H5CWView(mode, info, parent), m_context(nullptr), m_channel(nullptr) {}
H5OperableCourseware::~H5OperableCourseware() = default;
// Goes through H5CWView and from there to the base widget, in the order of the class chain.
bool H5OperableCourseware::eventFilter(QObject* watched, QEvent* event) { return H5CWView::eventFilter(watched, event); }
// Coming to the front creates nothing here, so switching between coursewares exercises the
// canvas's own bookkeeping.
void H5OperableCourseware::OnBringToFront() {}
void H5OperableCourseware::OnBringToBackground() {}
bool H5OperableCourseware::toolBarShouldFaded() const { return false; }
void H5OperableCourseware::loadCourseware() {}
void H5OperableCourseware::onCommandReceivedString(const QString&) {}
void H5OperableCourseware::onCommandReceived(const QJsonValue&) {}
void H5OperableCourseware::setBoardViewHidden() {}

// Only stores the pointer. The view passes itself in while it is still being constructed, so
// nothing may be called through it at this point.
PPTScriptCommandFactory::PPTScriptCommandFactory(PPTWebEngineView* view) : m_view(view) {}
PPTWebEngineView::PPTWebEngineView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent), cmd_factory_(this) {}
PPTWebEngineView::~PPTWebEngineView() = default;
// The base widget keeps following the operable state, while the separate slide state below is
// dropped.
void PPTWebEngineView::SetOperable(bool operable) { CoursewareBaseWidget::SetOperable(operable); }
void PPTWebEngineView::SetSlideOperable(bool) {}
// Positions from the room are accepted and ignored: there is no page to move and no later point at
// which they would be applied.
void PPTWebEngineView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>&) {}
void PPTWebEngineView::HandleSyncCmd(const std::shared_ptr<BaseCmd>&) {}
void PPTWebEngineView::Sync() {}
// Handed on, so what the base widget does with a converted address still runs, although no deck is
// opened afterwards.
void PPTWebEngineView::OnCWConverted(const QString& url) { CoursewareBaseWidget::OnCWConverted(url); }
void PPTWebEngineView::OnBringToFront() {}
void PPTWebEngineView::OnBringToBackground() {}
// The record is the base widget's alone; nothing about slides is added to it.
std::shared_ptr<CWMetaSyncCmd> PPTWebEngineView::CWMetaData() const { return CoursewareBaseWidget::CWMetaData(); }
// Neither a miss nor a finished download leads to a load. The cache stub below starts neither, so
// these bodies mainly serve the link.
void PPTWebEngineView::OnCacheMiss() {}
void PPTWebEngineView::OpenFileOnDownloadSucceed(const QString&) {}
bool PPTWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    return CoursewareBaseWidget::eventFilter(watched, event);
}
// Passed on so that a press on the view has the same effect as on other courseware.
void PPTWebEngineView::mousePressEvent(QMouseEvent* event) { CoursewareBaseWidget::mousePressEvent(event); }
void PPTWebEngineView::HandleTriggerSyncCmd(const PPTTriggerSyncCommand*) {}
// Without a page no script finishes, no title changes and no message comes in. The handlers from
// here to the trigger slots therefore have nothing to act on.
void PPTWebEngineView::onScriptCommandFinished() {}
void PPTWebEngineView::OnTitleChange(QString) {}
void PPTWebEngineView::OnLoadFinished(bool) {}
void PPTWebEngineView::OnWebViewContextMenuEvent() {}
void PPTWebEngineView::OnPageChanged(int) {}
void PPTWebEngineView::OnRecvJSMsg(QString) {}
void PPTWebEngineView::OnPPTInitInfo(PPTInitInfo) {}
void PPTWebEngineView::OnPPTLoadingEnd() {}
void PPTWebEngineView::OnPPTPlayingStart() {}
void PPTWebEngineView::OnPPTPlayingEnd() {}
void PPTWebEngineView::OnPPTMediaState(QString, bool, double) {}
void PPTWebEngineView::OnPPTProgressInfo(int, int, bool) {}
void PPTWebEngineView::OnPPTTriggerEvent(int) {}
void PPTWebEngineView::slotPreTrigger() {}
void PPTWebEngineView::slotNextTrigger() {}

// Nothing is cached and nothing is fetched: the view waits as for a download that never ends.
CoursewareCacheSolver::CoursewareCacheSolver(const CoursewareInfo* record, QObject* parent)
    : QObject(parent), m_record(record) {}
// The solver keeps the pointer to the record it was given but does not own it, so there is nothing
// to release.
CoursewareCacheSolver::~CoursewareCacheSolver() = default;
// Emits no signal, neither for a hit nor for a miss, so whoever asked gets no answer.
void CoursewareCacheSolver::fetchCache() {}
void CoursewareCacheSolver::setAutoDownloadCache(bool) {}
// The new record is not taken over; the solver goes on pointing at the one from its construction.
void CoursewareCacheSolver::onCoursewareUpdated(const CoursewareInfo*) {}

// The local clock stands for the service's.
QDateTime TimeCalibrator::fromTime_t(uint seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }
// More of the cache solver. As no download is started, there is no file to check and no task that
// could finish or fail.
void CoursewareCacheSolver::closeMd5Checking() {}
void CoursewareCacheSolver::checkMd5OnDownloadFinished(const QString&) {}
void CoursewareCacheSolver::slotFetchMd5Done(QSharedPointer<FetchCoursewareMd5Response>) {}
void CoursewareCacheSolver::slotFetchMd5NetError() {}
void CoursewareCacheSolver::onDownloadNetError() {}
void CoursewareCacheSolver::onTaskFinished(const QString&) {}

// The base is the real dialog class, so the canvas can create, show and close the window as usual;
// it just has no content.
CoursewareSourceWidget::CoursewareSourceWidget(QWidget* parent) : ShadowDlg(parent) {}
CoursewareSourceWidget::~CoursewareSourceWidget() = default;
void CoursewareSourceWidget::onConfigUpdated(const QVector<CoursewareSourceInfo>&) {}
void CoursewareSourceWidget::onIndexChanged(int, bool) {}
// Reports of success or failure from the canvas are taken and dropped, so the window does not
// react to how an opening went.
void CoursewareSourceWidget::onOpenCoursewareFailed() {}
void CoursewareSourceWidget::onOpenCoursewareSucceed() {}
void CoursewareSourceWidget::onSourceUrlRecived(const QString&) {}
void CoursewareSourceWidget::onTabClicked(const QString&) {}
// Passed on so that the dialog's own show handling still runs.
void CoursewareSourceWidget::showEvent(QShowEvent* event) { ShadowDlg::showEvent(event); }
void CoursewareSourceWidget::slotFetchFileDone(QSharedPointer<FSGetFileResponse>) {}
void CoursewareSourceWidget::slotFileSelected(const QModelIndex&, FileSystemTableView*) {}
void CoursewareSourceWidget::slotViewMouseMove(QPoint) {}

// Files handed over are not read and no upload begins, whatever paths the canvas passes in.
FileSystemUploadWidget::FileSystemUploadWidget(QWidget* parent) : ShadowDlg(parent) {}
void FileSystemUploadWidget::addFile(const QString&, const QString&, bool) {}
void FileSystemUploadWidget::addFiles(const QString&, const QStringList&, bool) {}
void FileSystemUploadWidget::slotAllTaskFinished() {}
void FileSystemUploadWidget::slotDataChanged(int) {}
// Built on the upload window above, as in the program, because the canvas may use it through
// either type.
ClassRoomUploadWidget::ClassRoomUploadWidget(QWidget* parent) : FileSystemUploadWidget(parent) {}
ClassRoomUploadWidget::~ClassRoomUploadWidget() = default;
void ClassRoomUploadWidget::addFile(const QString&, const QString&, bool) {}
void ClassRoomUploadWidget::slotOneFinished(const UploadFileInfoItem*) {}
void ClassRoomUploadWidget::slotAllTaskFinished() {}
void ClassRoomUploadWidget::slotTaskRemoved(QString) {}
void ClassRoomUploadWidget::slotTimeout() {}
void ClassRoomUploadWidget::slotDropFileInfo(QSharedPointer<FSGetFileResponse>) {}
void ClassRoomUploadWidget::slotFileStatusUpdated(const FileStatusInfo&) {}
// Screenshots meant for upload end here; the files named in the list are not opened.
void ClassRoomUploadWidget::addFilesForScreenShot(const QString&, const QStringList&) {}

// No conversion is ever waited for: nothing is asked of the file service.
CoursewareFileStatusListener::CoursewareFileStatusListener(CoursewareBaseWidget* owner) : QObject(owner), owner_(owner) {}
CoursewareFileStatusListener::~CoursewareFileStatusListener() = default;
// No timer or request starts here, which is why isPolling() can answer false at any time, even
// right after this call.
void CoursewareFileStatusListener::startListen(bool) {}
void CoursewareFileStatusListener::attemptListenFileStatus() {}
bool CoursewareFileStatusListener::matchPublicDirNameHeader() const { return false; }
// There is no helper to hand out. The functions defined here that would need one are empty or
// return a default value.
FileSystemHttpHelper* CoursewareFileStatusListener::fileHttpHelper() { return nullptr; }
void CoursewareFileStatusListener::pollForFetchPublicFileStatus() {}
// A default-made status: nothing of the response is read.
FileStatusInfo CoursewareFileStatusListener::fillFileTransInfo(const QSharedPointer<FSGetFileResponse>&) const {
    return {};
}
// The interval is not stored, as no poll ever uses it.
void CoursewareFileStatusListener::setPollInterval(int) {}
bool CoursewareFileStatusListener::isPolling() const { return false; }
void CoursewareFileStatusListener::createFileSystemNotifier() {}
void CoursewareFileStatusListener::onFileStatusUpdated(const Lyn::FileStatusInfo&) {}
void CoursewareFileStatusListener::onAttemptFetchFileStatusFinished(QSharedPointer<Lyn::FSGetFileResponse>) {}
void CoursewareFileStatusListener::onPollFetchPublicFileStatusSucceed(QSharedPointer<Lyn::FSGetFileResponse>) {}
void CoursewareFileStatusListener::onPollFetchPublicFileStatusNetError() {}

// Confirmation boxes are never answered: nothing is loaded from a file.
CustomMsgBox* CustomMsgBox::InformationWithShow(QWidget*, const QString&, const QString&, const std::function<void()>&,
                                                const std::function<void()>&, int, const QString&, const QString&,
                                                const QRect&, const QString&, const QString&, bool) {
    // No box exists, and neither of the two callbacks is kept or called, so what waits behind a
    // confirmation stays undone. Callers receive null.
    return nullptr;
}

// Member tiles: the fuzzer sends no camera records, so none is ever made.
// The gadgets: no class-tool state ever arrives, so no gadget opens.
GadgetsManager::GadgetsManager() = default;
void GadgetsManager::setInitialState(const GadgetsInitialState&) {}
// Null for any id, here and in the lookup and the three special creators below, so the caller's
// path for a missing gadget is the one that runs.
GadgetsView* GadgetsManager::createGadget(GadgetsId) { return nullptr; }
GadgetsView* GadgetsManager::getGadget(GadgetsId) const { return nullptr; }
void GadgetsManager::removeGadget(GadgetsId) {}
DiceGadgetsView* GadgetsManager::createDiceGadget() { return nullptr; }
RaceGadgetsView* GadgetsManager::createRaceGadget() { return nullptr; }
TimerGadgetsView* GadgetsManager::createTimerGadget() { return nullptr; }
// Class-tool messages are dropped, since no gadget exists that could take them.
void GadgetsManager::dispatchGadgetMessage(const BaseCmd*) {}
// Clearing the container has a real effect: after a reset the manager holds no pointer to a widget
// the canvas may be about to destroy.
void GadgetsManager::reset() { m_container = nullptr; }

// The answer cards: the roles are made and fed by the canvas; their windows and service calls are the
// answer-card fuzzer's, so here they do nothing.
AnswerCard::AnswerCard(QObject* parent) : QObject(parent) {}
QString AnswerCard::sessionCourseId() { return QString(); }
// Stores the parent, the one piece of state the answer-card stubs keep; the status is ignored and
// no window is opened.
void AnswerCard::initStatus(const AnswerCardGadgetStatus&, QWidget* parent) { m_parent = parent; }
// The teacher's role is a real object the canvas can create and call. Its calls return at once, so
// the canvas's handling of the role is run without the card's windows.
AnswerCardTeacher::AnswerCardTeacher(QObject* parent) : AnswerCard(parent) {}
void AnswerCardTeacher::showAnswerCard() {}
// A synced card state is dropped and does not open or close anything.
void AnswerCardTeacher::processSync(const AnswerCardSyncCmd&) {}
void AnswerCardTeacher::destroy() {}
void AnswerCardTeacher::showStatisticsWidget(const AnswerCardGadgetStatus&) {}
void AnswerCardTeacher::showSettingWidget() {}
// The show functions make no window, so there is none to return; the same holds for the statistics
// window.
AnswerSettingWidget* AnswerCardTeacher::settingWidget() const { return nullptr; }
AnswerStatisticsWidget* AnswerCardTeacher::statisticsWidget() const { return nullptr; }
void AnswerCardTeacher::onAnswerCardStatusUpdated(const AnswerCardGadgetStatus&) {}
void AnswerCardTeacher::onPrepareCard(const AnswerCard::PrepareData&) {}
// Preparing sends no request, so neither this answer nor the network error ever follows from it.
// Ending a card works the same way.
void AnswerCardTeacher::onPrepareCardFinished(int) {}
void AnswerCardTeacher::onPrepareCardNetError() {}
void AnswerCardTeacher::onEndAnswer() {}
void AnswerCardTeacher::onEndAnswerFinished(int) {}
void AnswerCardTeacher::onEndAnswerNetError() {}
void AnswerCardTeacher::onCloseAnswer() {}
void AnswerCardTeacher::onRestart() {}
void AnswerCardTeacher::onAnswerClosed() {}
void AnswerCardTeacher::onAnswerCloseFailed() {}
AnswerCardAdmin::AnswerCardAdmin(QObject* parent) : AnswerCardTeacher(parent) {}
// Passes the call up the class chain, where AnswerCard::initStatus() stores the parent.
void AnswerCardAdmin::initStatus(const AnswerCardGadgetStatus& status, QWidget* parent) {
    AnswerCardTeacher::initStatus(status, parent);
}
// Overridden apart from the teacher's version, so the admin's role needs its own empty body.
void AnswerCardAdmin::processSync(const AnswerCardSyncCmd&) {}
void AnswerCardAdmin::showStatisticsWidget(const AnswerCardGadgetStatus&) {}
// Derives from AnswerCard directly, not from the teacher's role, so it repeats the small set of
// empty answers for a student.
AnswerCardStudent::AnswerCardStudent(QObject* parent) : AnswerCard(parent) {}
void AnswerCardStudent::processSync(const AnswerCardSyncCmd&) {}
void AnswerCardStudent::destroy() {}
void AnswerCardStudent::showChoiceWidget(const AnswerCard::PrepareData&) {}
void AnswerCardStudent::showWaitResultWidget(const QVector<QString>&, int) {}
void AnswerCardStudent::showResultWidget(const QVector<QString>&, const QVector<QString>&) {}
// No choice or result window was ever shown, so both getters return null.
AnswerChoiceWidget* AnswerCardStudent::choiceWidget() const { return nullptr; }
AnswerResultWidget* AnswerCardStudent::resultWidget() const { return nullptr; }
void AnswerCardStudent::onAnswerCardStatusUpdated(const AnswerCardGadgetStatus&) {}
// A chosen answer is not sent, so no commit result or network error follows.
void AnswerCardStudent::onAnswerNeedCommit(const QString&) {}
void AnswerCardStudent::onAnswerDidCommit(int) {}
void AnswerCardStudent::onAnswerCommitNetError() {}
void AnswerCardStudent::onAnswerDidEnd(const QVector<QString>&) {}

// Starts as null and is filled by GetInstance() on the first request.
PeerViewManager* PeerViewManager::m_instance = nullptr;
PeerViewManager::PeerViewManager() = default;
PeerViewManager::~PeerViewManager() = default;
// The manager itself has to exist, because the canvas asks it for tiles even when there are none.
PeerViewManager* PeerViewManager::GetInstance() {
    if (!m_instance) m_instance = new PeerViewManager;
    return m_instance;
}
// The aborting functions of the manager deal with a tile that would have to exist. The empty ones,
// a raised hand and the volume timer, need none and may simply return.
void PeerViewManager::makePeerViewFall(uint32_t) { std::abort(); }
void PeerViewManager::OnUserHandup(uint32_t) {}
void PeerViewManager::onPeerViewAppeared() { std::abort(); }
void PeerViewManager::onVolumeTimer() {}

// Null for any uid. This keeps the PeerView functions below out of reach: a layout record may name
// a member, but no tile is found to apply it to.
PeerView* PeerViewManager::peerViewForUid(uint32_t) const { return nullptr; }
// The contest marks no tile: there are none.
void PeerViewManager::setPeerViewPKGroup(uint32_t, int) {}
void PeerViewManager::clearAllPKGroupInfo() {}

// No PeerView constructor is defined here. The functions that need an object abort, so a tile that
// did come into being would stop the run at its first use.
PeerView::~PeerView() { std::abort(); }
// abort() does not return, which is why functions with a result need no return statement here.
Parlo::UserInfo PeerView::GetUserState() const { std::abort(); }
void PeerView::setParentToWidget(QWidget*) { std::abort(); }
void PeerView::setStageMicState() { std::abort(); }
void PeerView::moveToSyncGeometry(const QRect&) { std::abort(); }
bool PeerView::SetMode(Mode) { std::abort(); }
void PeerView::raiseToCameraView() { std::abort(); }
void PeerView::setBigHeadIconVisible(bool) { std::abort(); }
void PeerView::addPositon() { std::abort(); }
void PeerView::fall() { std::abort(); }
// Sizes as without a class window: a received layout's rectangle is worked out before its tile is looked for.
QSize PeerView::transToStandardSize(const QSize& size) { return size; }
// A size with a side below 1 is replaced as a whole: 0x300 becomes 320x240, while 400x300 stays as
// it is. That keeps empty sizes from a received record out of the calculations that follow.
QSize PeerView::adjustPeerViewSizeForCanvas(const QSize& size) {
    return size.width() < 1 || size.height() < 1 ? QSize(320, 240) : size;
}
// A fixed size, independent of any window, so the same input leads to the same layout in each run.
QSize PeerView::realPeerViewBigSizeForCanvas() { return QSize(320, 180); }
// From here on the functions need a tile object again, unlike the size helpers above, and so they
// abort.
void PeerView::onCanvasRectChanged(const QRect&) { std::abort(); }
void PeerView::adjustCanvasSize(const QSize&, const QSize&) { std::abort(); }
void PeerView::adjustCanvasPosition(const QSize&, const QSize&) { std::abort(); }
void PeerView::onRaiseAniFinished() { std::abort(); }
void PeerView::onFallAniFinished() { std::abort(); }
void PeerView::onHideAniFinished() { std::abort(); }
void PeerView::onScaled() { std::abort(); }
void PeerView::slotUserDataChanged(uint32_t, PUser::ChangeTypes, QVariant) { std::abort(); }
void PeerView::onReportEchoClicked() { std::abort(); }
void PeerView::onCrossUpBound() { std::abort(); }
// The event handlers need bodies for the link like any other override, but Qt could deliver an
// event only to a tile that exists.
void PeerView::mousePressEvent(QMouseEvent*) { std::abort(); }
void PeerView::mouseReleaseEvent(QMouseEvent*) { std::abort(); }
void PeerView::mouseDoubleClickEvent(QMouseEvent*) { std::abort(); }
void PeerView::mouseMoveEvent(QMouseEvent*) { std::abort(); }
void PeerView::onMoveIn() { std::abort(); }
void PeerView::onMoveOut() { std::abort(); }
void PeerView::onMouseHoverMove(QMouseEvent*) { std::abort(); }
bool PeerView::isShouldScale() const { std::abort(); }
bool PeerView::eventFilter(QObject*, QEvent*) { std::abort(); }
void PeerView::resizeEvent(QResizeEvent*) { std::abort(); }
void PeerView::showEvent(QShowEvent*) { std::abort(); }
void PeerView::enterEvent(QEvent*) { std::abort(); }
void PeerView::leaveEvent(QEvent*) { std::abort(); }
bool PeerView::isShouldShowSizeCursor() const { std::abort(); }

// The camera strip and the shared-screen view: only a camera or a shared screen would reach them.
CameraView::~CameraView() { std::abort(); }
// No CameraView constructor is defined here either. The canvas refers to the class, so its
// functions must link, but none is expected to run.
void CameraView::setDirection(Direction) { std::abort(); }
void CameraView::ajustBtn() { std::abort(); }
int CameraView::GetViewWidth() const { std::abort(); }
void CameraView::onUserAdded(QList<QSharedPointer<PUser>>) { std::abort(); }
void CameraView::onUserDeleted(uint32_t, bool) { std::abort(); }
// Takes a tile, as do the drag, raise and fall handlers below; with no tiles made there is nobody
// to send these signals.
void CameraView::slotPeerLeaved(PeerView*) { std::abort(); }
void CameraView::onPeerViewDragged(QPointer<PeerView>) { std::abort(); }
void CameraView::onRestorePeerView(QPointer<PeerView>) { std::abort(); }
void CameraView::onPeerViewReadyToRaise(QPointer<PeerView>) { std::abort(); }
void CameraView::onPeerViewRaiseDone(QPointer<PeerView>) { std::abort(); }
void CameraView::onPeerViewFallDone(QPointer<PeerView>) { std::abort(); }
void CameraView::onPeerViewDirectMove(QPointer<PeerView>, const QRect&) { std::abort(); }
void CameraView::slotShowPlaceHolderBorder() { std::abort(); }
void CameraView::slotHidePlaceHolderBorder() { std::abort(); }
void CameraView::btnBackward() { std::abort(); }
void CameraView::btnForward() { std::abort(); }
bool CameraView::event(QEvent*) { std::abort(); }
void CameraView::wheelEvent(QWheelEvent*) { std::abort(); }
// Video frames would come from the session facade, which this program does not have.
void CameraView::on_local_video(unsigned char, const Parlo::VideoFrame&) { std::abort(); }
void CameraView::on_remote_video(unsigned int, unsigned char, const Parlo::VideoFrame&) { std::abort(); }

// Here the constructor itself aborts, so merely creating the button ends the run and points at the
// input that did it.
VideoHideBtn::VideoHideBtn(QWidget* parent) : QFrame(parent) { std::abort(); }

// As with the button, the first attempt to create the view stops the run, before any shared
// picture could reach it.
ScreenShareView::ScreenShareView(QWidget* parent) : QFrame(parent) { std::abort(); }
ScreenShareView::~ScreenShareView() { std::abort(); }
void ScreenShareView::SetDisplayRect(const QRect&) { std::abort(); }
void ScreenShareView::OnScreenShareData(const unsigned char**, const int*, int, int) { std::abort(); }
void ScreenShareView::AdjustSizeAndPos() { std::abort(); }
void ScreenShareView::resizeEvent(QResizeEvent*) { std::abort(); }

}  // namespace Lyn

// The sharing window's input shape: no X display in the fuzzer.
void ScreenShareMac::SetWindowTransForMouse(void*, bool) {}

// Lives outside the Lyn namespace, so the base class has to be written with its qualifier.
PUserListDialog::PUserListDialog(QWidget* parent) : Lyn::ShadowDlg(parent) {}
void PUserListDialog::Clear() {}
void PUserListDialog::SetOperationEnabled(bool) {}
// The dialog stays where it is; its position does not matter without a screen.
void PUserListDialog::CenterToParent() {}

// The save window can be opened and closed, but the data file and course name given to it below
// are dropped, so it saves nothing.
PBoardSaveDialog::PBoardSaveDialog(QWidget* parent) : Lyn::ShadowDlg(parent) {}
void PBoardSaveDialog::CenterToParent() {}
void PBoardSaveDialog::onSaveFinished(int, bool) {}
// Passed on so that closing works as for any dialog; swallowing the event would cut out the base
// class's handling.
void PBoardSaveDialog::closeEvent(QCloseEvent* event) { Lyn::ShadowDlg::closeEvent(event); }
void PBoardSaveDialog::setDataFile(const QString&) {}
void PBoardSaveDialog::setCourseName(const QString&) {}
void PBoardSaveDialog::setBackgroundColor(const QColor&) {}


// Names and paths come back unchanged: no style table is consulted and no resource folder is put
// in front.
QString RORirode::getStyleColor(const QString& name) { return name; }
QString RORirode::getSourcePath(const QString& path) { return path; }
// Applies the size as given, without any scaling for the screen.
void RORirode::setWidgetSize(QWidget* widget, const QSize& size) { widget->resize(size); }
// Reads no file but returns an image of the requested size, so code that lays out by an image's
// dimensions gets the numbers it asked for. An empty size gives a null image.
QImage RORirode::getSvgImage(const QString&, const QSize& size, int) { return QImage(size, QImage::Format_ARGB32); }
QImage RORirode::getImage(const QString&, const QSize& size) { return QImage(size, QImage::Format_ARGB32); }
// Sets the name only; no style sheet is applied again, since no skin is loaded.
void RORirode::setObjectNameWidthUpdateStyle(QWidget* widget, const QString& name) { widget->setObjectName(name); }

namespace Parlo {
// Writes nothing about the user but returns the stream, so the rest of a chained log line still
// appears. It sits in the namespace of UserInfo, where argument-dependent lookup finds it from any
// caller.
QDebug operator<<(QDebug debug, const UserInfo&) { return debug; }
}  // namespace Parlo

// The ranking window without its table (no course service to fill it).
namespace Lyn {
// Only the dialog frame is built, enough for the member list to create and show the window.
PraiseRankingWidget::PraiseRankingWidget(QWidget* parent) : ShadowDlg(parent) {}
}  // namespace Lyn

// No course roster: answer-sheet members the room does not know are "?".
PCourseUserManager::PCourseUserManager() = default;
// No roster is ever loaded, so there is nothing to release here, and a late answer of the course
// service would be ignored below.
void PCourseUserManager::uninitialize() {}
void PCourseUserManager::onRequestStudensFinished(bool, const QByteArray&) {}
// A null pointer for any uid, which callers must test before use; this is what leads to the "?"
// for a member the room does not know.
QSharedPointer<StudentInfo> PCourseUserManager::getStudentInfo(uint) const { return {}; }
