/*
 * Drives playback by two alternating steps: a timer tick asks the renderer for the current frame
 * and schedules a repaint, and the paint draws that frame and moves the position on. A frame that
 * is not ready therefore holds the animation instead of being skipped. The end of a loop is
 * counted while painting, but the timer is stopped and finished is emitted by the following tick.
 * The renderer is held by a guarded pointer and checked before each use, as it may be gone before
 * the view.
 */
#include "Common/ui/LottieView.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>

#include <limits>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/BatchRenderer.h"

namespace Lyn {

namespace {
// A missing or non-numeric key gives 0, and fractions are cut off: a rate of 29.97 becomes 29.
int jsonInt(const QJsonObject& root, const char* key) {
    return static_cast<int>(root.value(QLatin1String(key)).toDouble());
}
}  // namespace

LottieView::LottieView(QWidget* parent)
    : QWidget(parent), m_timer(new QTimer(this)), m_renderer(BatchRenderer::instance()) {
    m_timer->setInterval(kDefaultIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &LottieView::render);
}

LottieView::LottieView(const QString& path, const LottieFlags& flags, QWidget* parent) : LottieView(parent) {
    // The flags must be in place first, because setSource reads FixedSize and AutoPlay while
    // loading.
    setLottieFlags(flags);
    setSource(path);
}

// The renderer knows the view by its address, so the entry has to go before the view does.
LottieView::~LottieView() {
    if (m_renderer) m_renderer->deregisterAnimator(this);
}

int LottieView::interval() const { return m_timer->interval(); }

bool LottieView::isPlaying() const { return m_timer->isActive(); }

void LottieView::setLottieFlags(const LottieFlags& flags) {
    if (flags == m_flags) return;
    m_flags = flags;
    // Clearing PlayOnce later does not restore the earlier loop count.
    if (m_flags.testFlag(PlayOnce) && m_loop != 1) m_loop = 1;
}

// A file that cannot be opened leaves the previous animation and its settings untouched.
void LottieView::setSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        RUV_LOG_WARNING(QStringLiteral("animation file not opened:path=%1").arg(RuvDebugString(path)));
        return;
    }
    m_content = file.readAll();

    const QJsonDocument document = QJsonDocument::fromJson(m_content);
    const QJsonObject root = document.object();
    if (!document.isEmpty() && !root.isEmpty()) {
        m_width = jsonInt(root, "w");
        m_height = jsonInt(root, "h");
        if (m_flags.testFlag(FixedSize)) {
            setFixedSize(m_width, m_height);
        } else {
            resize(m_width, m_height);
        }
        m_endFrame = jsonInt(root, "op");
        m_startFrame = jsonInt(root, "ip");
        int frame_rate = jsonInt(root, "fr");
        // A missing or nonsensical rate plays at the default one instead of stalling or spinning.
        if (frame_rate <= 0) frame_rate = kDefaultFrameRate;
        // The cap keeps the whole-number division below from reaching 0: 60 gives 16 ms, 29 gives
        // 34 ms and 1000 gives 1 ms.
        frame_rate = qMin(frame_rate, kMaxFrameRate);
        m_timer->setInterval(1000 / frame_rate);
    } else {
        RUV_LOG_WARNING(QStringLiteral("animation file holds no animation:path=%1").arg(RuvDebugString(path)));
    }

    // Registration follows the parsing, since the renderer learns the content and frame range
    // through the view's ILottie getters.
    if (m_renderer) {
        m_renderer->registerAnimator(this);
        m_renderer->start();
    }
    if (m_flags.testFlag(AutoPlay)) play();
}

// Does nothing while the timer runs, so show() and the show event it causes can both call this.
// The renderer is pointed at the current frame before the first tick asks for it.
void LottieView::resumeTimer() {
    if (m_timer->isActive()) return;
    if (m_renderer) m_renderer->gotoFrame(this, m_currentFrame);
    m_timer->start();
}

void LottieView::pauseTimer() {
    if (!m_timer->isActive()) return;
    m_timer->stop();
    if (m_renderer) m_renderer->gotoFrame(this, m_currentFrame);
}

void LottieView::show() {
    QWidget::show();
    resumeTimer();
}

void LottieView::hide() {
    QWidget::hide();
    pauseTimer();
}

void LottieView::play() { resumeTimer(); }

void LottieView::pause() { pauseTimer(); }

// Unlike reset, this also halts the timer and calls render once to bring the start frame back on
// screen.
void LottieView::stop() {
    m_timer->stop();
    m_playedLoops = 0;
    m_currentFrame = m_startFrame;
    if (m_renderer) m_renderer->gotoFrame(this, m_currentFrame);
    render();
}

void LottieView::reset() {
    m_playedLoops = 0;
    m_currentFrame = m_startFrame;
    if (m_renderer) m_renderer->gotoFrame(this, m_currentFrame);
}

void LottieView::render() {
    if (m_currentFrame >= m_startFrame && m_currentFrame <= m_endFrame && m_renderer &&
        m_renderer->getFrame(this, m_currentFrame)) {
        update();
    }
    // The default count of -1 never matches, as advance counts loops only for a positive m_loop.
    // After a finish the counts stay equal, so replaying needs reset or stop first; otherwise the
    // next tick just finishes again.
    if (m_loop != m_playedLoops) return;
    m_timer->stop();
    emit finished();
    if (m_flags.testFlag(DeleteOnFinished)) deleteLater();
}

// Covers the ways of becoming visible that bypass show(), such as setVisible or a parent being
// shown. Showing starts playback with or without AutoPlay.
void LottieView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resumeTimer();
}

void LottieView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pauseTimer();
}

void LottieView::paintEvent(QPaintEvent* event) {
    if (!m_renderer) return;
    const BatchRenderer::Frame* frame = m_renderer->getFrame(this, m_currentFrame);
    if (!frame) return;
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_flags.testFlag(FixedSize) && m_width != 0 && m_height != 0) {
            // Each axis is stretched on its own: a 200 by 100 animation in a 400 by 100 view is
            // doubled in width only.
            painter.scale(static_cast<qreal>(width()) / m_width, static_cast<qreal>(height()) / m_height);
        }
        // A frame with a null image draws nothing but still counts as drawn, so playback goes on.
        if (!frame->image.isNull()) painter.drawImage(QRectF(0, 0, m_width, m_height), frame->image);
    }
    // The block above has ended the painter by now, and the frame pointer is not used after this
    // call.
    m_renderer->frameRendered(this, m_currentFrame);
    advance();
}

void LottieView::advance() {
    const int drawn = m_currentFrame;
    // Widened to 64 bits so that adding 1 to the largest int cannot overflow.
    const qint64 next = static_cast<qint64>(drawn) + 1;
    if (next >= m_startFrame && drawn < m_endFrame) {
        m_currentFrame = static_cast<int>(next);
        return;
    }
    if (m_loop > 0) ++m_playedLoops;
    if (m_loop == m_playedLoops) {
        // Parks the position past the end so that render requests no further repaint. With frames
        // 0 to 2 and two loops, the first pass returns from 2 to 0 and the second ends at 3.
        m_currentFrame = static_cast<int>(qMin<qint64>(next, std::numeric_limits<int>::max()));
    } else {
        m_currentFrame = next < m_startFrame ? m_endFrame : m_startFrame;
    }
}

}  // namespace Lyn
