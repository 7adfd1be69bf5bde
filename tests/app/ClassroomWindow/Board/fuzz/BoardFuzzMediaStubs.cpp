// What the board's pictures and media items ask of the download manager, the Lottie renderer and the
// media player, answered as a build without them would: nothing is downloaded (no network here), no
// animation runs, and no media plays. The fuzzer feeds no picture or media record; these only let the
// board's own code link. Their classes' meta-objects come from their real headers.
#include <QImage>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "Common/media/MediaPlayer.h"
#include "Common/ui/LottieView.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

DownloadHelper::DownloadHelper(QObject* parent) : QObject(parent) {}
DownloadHelper::~DownloadHelper() = default;
void DownloadHelper::setCoverExisted(bool cover) { m_coverExisted = cover; }
void DownloadHelper::DownloadFile(const QString&, const QString&) {}
void DownloadHelper::DownloadFile(QSharedPointer<DownloadTask>) {}
void DownloadHelper::cancel() {}
void DownloadHelper::slotDownloadSucceed(QString) {}
void DownloadHelper::slotDownloadFileNetError(QString, int, const QString&) {}
void DownloadHelper::slotDownloadFileStopped(QString) {}

LottieView::LottieView(QWidget* parent) : QWidget(parent), m_timer(nullptr) {}
LottieView::LottieView(const QString&, const LottieFlags& flags, QWidget* parent)
    : QWidget(parent), m_flags(flags), m_timer(nullptr) {}
LottieView::~LottieView() = default;
void LottieView::setLottieFlags(const LottieFlags& flags) { m_flags = flags; }
void LottieView::setSource(const QString&) {}
int LottieView::interval() const { return kDefaultIntervalMs; }
bool LottieView::isPlaying() const { return false; }
void LottieView::show() { QWidget::show(); }
void LottieView::hide() { QWidget::hide(); }
void LottieView::play() {}
void LottieView::pause() {}
void LottieView::stop() {}
void LottieView::reset() {}
void LottieView::render() {}
void LottieView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
void LottieView::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }
void LottieView::paintEvent(QPaintEvent*) {}

// No player is ever made here; its meta-type names the destructor.
MediaPlayer::~MediaPlayer() = default;

BoardPlayerEngine::BoardPlayerEngine(QObject* parent) : QObject(parent), m_player(nullptr), m_downloader(nullptr) {}
BoardPlayerEngine::~BoardPlayerEngine() = default;
void BoardPlayerEngine::setSettings(const Settings& timing) { m_settings = timing; }
void BoardPlayerEngine::setFile(const QString&) {}
void BoardPlayerEngine::play() {}
void BoardPlayerEngine::pause() {}
void BoardPlayerEngine::setPos(int seconds) { m_pos = seconds; }
void BoardPlayerEngine::setSpeed(qreal) {}
bool BoardPlayerEngine::isPlaying() const { return false; }
bool BoardPlayerEngine::isRunning() const { return false; }
void BoardPlayerEngine::setCapture(BoardPlayerCapture*) {}
void BoardPlayerEngine::setRenderer(BoardPlayerRenderer*) {}
void BoardPlayerEngine::onLoaded() {}
void BoardPlayerEngine::onException(const Lyn::MediaError&) {}
void BoardPlayerEngine::onPositionChanged(qint64) {}
void BoardPlayerEngine::onPlayingStateChanged(Lyn::MediaPlayer::State) {}
void BoardPlayerEngine::onStoped() {}
void BoardPlayerEngine::onDownloadFileSucceed(QString) {}

BoardPlayerCapture::BoardPlayerCapture(QObject* parent) : QObject(parent) {}
BoardPlayerCapture::~BoardPlayerCapture() = default;
void BoardPlayerCapture::receiveFrame(const QImage&, qint64) {}
bool BoardPlayerCapture::receiveFrame(const QImage&) { return false; }
QImage BoardPlayerCapture::processPixmap(const QImage& source) { return source; }
QImage BoardPlayerCapture::cover() const { return QImage(); }

}  // namespace Lyn
