// The media and download services the board's picture and media items call, answered as a program without
// sound, network or animations would: a player that never opens its source, a download that never ends,
// an animation that shows nothing. The items themselves are the real ones.
#include "Common/media/MediaPlayer.h"
#include "Common/ui/LottieView.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

// No thread or core is made, so both pointers stay null and the defaulted destructor has no
// playback to end.
MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), m_thread(nullptr), m_core(nullptr) {}
MediaPlayer::~MediaPlayer() = default;
void MediaPlayer::setSource(const QString& text) { m_source = MediaSource::fromText(text); }
void MediaPlayer::setSource(const MediaSource& source) { m_source = source; }
void MediaPlayer::load() {}
void MediaPlayer::play() {}
// The flag is kept although nothing plays. play() and stop() leave it alone, so m_paused holds
// what the last call here passed.
void MediaPlayer::pause(bool paused) { m_paused = paused; }
void MediaPlayer::stop() {}
void MediaPlayer::seek(qint64) {}
void MediaPlayer::setSpeed(qreal speed) { m_speed = speed; }
void MediaPlayer::setInterruptTimeout(int ms) { m_interruptTimeoutMs = ms; }
void MediaPlayer::setInterruptOnTimeout(bool on) { m_interruptOnTimeout = on; }
void MediaPlayer::setKeepLastFrame(bool keep) { m_keepLastFrame = keep; }
void MediaPlayer::setRepeat(int count) { m_repeat = count; }
void MediaPlayer::setMute(bool mute) { m_mute = mute; }
// The sink is neither stored nor called, so no frame reaches it from here.
void MediaPlayer::setFrameSink(MediaFrameSink*) {}
void MediaPlayer::setPaced(bool paced) { m_paced = paced; }
void MediaPlayer::setVideoThreads(int threads) { m_videoThreads = threads; }

DownloadHelper::DownloadHelper(QObject* parent) : QObject(parent) {}
DownloadHelper::~DownloadHelper() = default;
void DownloadHelper::setCoverExisted(bool cover) { m_coverExisted = cover; }
// Both overloads return without touching their arguments or reporting an outcome, so an item that
// asked for a file stays in its waiting state for as long as it lives.
void DownloadHelper::DownloadFile(const QString&, const QString&) {}
void DownloadHelper::DownloadFile(QSharedPointer<DownloadTask>) {}
void DownloadHelper::cancel() {}
void DownloadHelper::slotDownloadSucceed(QString) {}
void DownloadHelper::slotDownloadFileNetError(QString, int, const QString&) {}
void DownloadHelper::slotDownloadFileStopped(QString) {}

// Both constructors leave the timer null, and play() does not create one, so no animation tick
// ever fires.
LottieView::LottieView(QWidget* parent) : QWidget(parent), m_timer(nullptr) {}
LottieView::LottieView(const QString&, const LottieFlags& flags, QWidget* parent)
    : QWidget(parent), m_flags(flags), m_timer(nullptr) {}
LottieView::~LottieView() = default;
void LottieView::setLottieFlags(const LottieFlags& flags) { m_flags = flags; }
void LottieView::setSource(const QString&) {}
int LottieView::interval() const { return kDefaultIntervalMs; }
// Stays false even right after play(), since play() changes no state.
bool LottieView::isPlaying() const { return false; }
// Visibility is passed on to QWidget, so layout and show events behave as for a real widget; the
// picture alone is missing.
void LottieView::show() { QWidget::show(); }
void LottieView::hide() { QWidget::hide(); }
void LottieView::play() {}
void LottieView::pause() {}
void LottieView::stop() {}
void LottieView::reset() {}
void LottieView::render() {}
void LottieView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
void LottieView::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }
// The event is accepted without drawing, which leaves just the widget's background.
void LottieView::paintEvent(QPaintEvent*) {}

}  // namespace Lyn
