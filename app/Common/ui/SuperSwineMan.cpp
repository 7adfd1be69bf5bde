/*
 * Runs a jump-and-dodge game on three timers that share the element lists and the round's
 * stopwatch. The frame timer shifts logical positions, adds new elements and scores; the repaint
 * timer invalidates two bands; the running timer cycles the pig's pictures. paintEvent() eases the
 * drawn positions toward the logical ones and also tests for hits, so a round can end in the
 * middle of a paint. endRound() then freezes everything and opens the result dialog, whose signals
 * lead back to startup() or close the game. Hiding and showing pass through pauseRound() and
 * resumeRound(), which keep the stopwatch and thus the speed.
 */
#include "Common/ui/SuperSwineMan.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator64>
#include <QTimer>
#include <algorithm>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/media/MediaPlayer.h"
#include "Common/ui/SuperSwineManResult.h"

namespace Lyn {

const QPoint SuperSwineMan::kRunnerRest{56, 504};
const QPoint SuperSwineMan::kRunnerTop{56, 314};

namespace {

constexpr int kRunnerWidth = 90;
constexpr int kRunnerHeight = 72;

// A sound the game cannot find leaves it silent, with one line saying which.
MediaPlayer* makeSoundPlayer(QObject* parent, const QString& source, const QString& checkPath, int repeat) {
    // QFile understands ":/" resource paths but not "qrc:" URLs, so the path to check is passed
    // separately from the player's source. Callers must allow for the null result.
    if (!QFile::exists(checkPath)) {
        RUV_LOG_WARNING(QStringLiteral("sound missing, the game stays silent:file=%1").arg(RuvDebugString(checkPath)));
        return nullptr;
    }
    auto* player = new MediaPlayer(parent);
    player->setSource(source);
    player->setRepeat(repeat);
    return player;
}

}  // namespace

SuperSwineMan::SuperSwineMan(QWidget* parent)
    : QFrame(parent),
      m_frameTimer(new QTimer(this)),
      m_repaintTimer(new QTimer(this)),
      m_runningTimer(new QTimer(this)),
      m_runner(new QLabel(this)),
      m_groundLine(new QLabel(this)),
      m_currentScoreLabel(new QLabel(this)),
      m_highestScoreLabel(new QLabel(this)),
      m_closeButton(new QPushButton(this)) {
    const auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    // The lambda shares ownership of the timer, which therefore lives as long as any copy of the
    // clock.
    m_clock = [monotonic] { return monotonic->elapsed(); };

    setObjectName(QStringLiteral("SuperSwineMan"));
    setStyleSheet(QStringLiteral("QFrame#SuperSwineMan{border:1px solid black;border-radius: 4px;background:white;}"));
    // close() deletes the object, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    if (parent) move(parent->width() / 2 - kWidth / 2, parent->height() / 2 - kHeight / 2);
    // Only startup() grabs the keyboard; after a hide and show, Space arrives through ordinary
    // focus, which a click can give.
    setFocusPolicy(Qt::StrongFocus);

    m_groundLine->setGeometry(0, kGroundY, kWidth, 4);
    m_groundLine->setStyleSheet(QStringLiteral("QLabel{background: #2A3554;}"));
    m_runner->setGeometry(QRect(kRunnerRest, QSize(kRunnerWidth, kRunnerHeight)));
    m_runner->setScaledContents(true);
    m_currentScoreLabel->move(797, 64);
    m_currentScoreLabel->setMinimumWidth(200);
    m_currentScoreLabel->setStyleSheet(QStringLiteral("QLabel{color: #2A3554; font-size: 36px;}"));
    m_highestScoreLabel->move(799, 114);
    m_highestScoreLabel->setMinimumWidth(200);
    m_highestScoreLabel->setStyleSheet(QStringLiteral("QLabel{color: #2A3554; font-size: 16px;}"));
    m_closeButton->setGeometry(940, 20, 40, 40);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/Image/OurNimbo/close_btn.png);}"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_highestScore = GlobalConfig::GetInstance().GetHighestSuperSwine();
    m_highestScoreLabel->setText(Locale::Text("IDS_HIGHEST_SCORE_V1").arg(m_highestScore));
    m_highestScoreLabel->adjustSize();
    m_currentScoreLabel->setText(Locale::Text("IDS_CURRENT_SCORE_V2").arg(0));
    m_currentScoreLabel->adjustSize();
    // The reminder exists only while no point has ever been recorded, so m_reminder may be null.
    // The first jump hides it.
    if (m_highestScore < 1) {
        m_reminder = new QLabel(this);
        m_reminder->setGeometry(395, 616, 210, 34);
        m_reminder->setStyleSheet(QStringLiteral("QLabel{border-image:url(:/Image/OurNimbo/remind.png);}"));
    }

    m_frameTimer->setInterval(kFrameIntervalMs);
    m_repaintTimer->setInterval(kRepaintIntervalMs);
    m_runningTimer->setInterval(kRunningIntervalMs);
    connect(m_frameTimer, &QTimer::timeout, this, &SuperSwineMan::onFrameTick);
    connect(m_repaintTimer, &QTimer::timeout, this, [this] {
        update(runnerPaintingRect());
        update(skyPaintingRect());
    });
    connect(m_runningTimer, &QTimer::timeout, this, &SuperSwineMan::changePigPaintingPixmap);
    m_jumpAnimation = new QPropertyAnimation(m_runner, "pos", m_runner);
    // This curve is slow in the middle, where the jump's top lies: after 125 of 500 ms the pig is
    // already at about y 338, and it lingers near 314.
    m_jumpAnimation->setEasingCurve(QEasingCurve::OutInCubic);
    // Swaps the jump picture for a running one on landing. stop() before the end does not emit
    // finished, so a hit in the air keeps the dizzy picture.
    connect(m_jumpAnimation, &QPropertyAnimation::finished, this, &SuperSwineMan::changePigPaintingPixmap);

    m_jumpPlayer = makeSoundPlayer(this, QString::fromLatin1(kJumpSound), QStringLiteral(":/sound/jump.wav"), 0);
    const QString music = PPathManager::getInstance()->getResourceDir() + QString::fromLatin1(kMusicFile);
    m_musicPlayer = makeSoundPlayer(this, music, music, -1);
}

SuperSwineMan::~SuperSwineMan() {
    releaseKeyboard();
    if (m_jumpPlayer && m_jumpPlayer->isRunning()) m_jumpPlayer->stop();
    if (m_musicPlayer && m_musicPlayer->isRunning()) m_musicPlayer->stop();
}

// Carries the time played so far over to the new clock. With 3000 ms elapsed and a new clock
// reading 100, the round goes on from 3000. The clock must be callable, since it is read at once.
void SuperSwineMan::setClock(Clock clock) {
    const qint64 elapsed = elapsedMs();
    m_clock = std::move(clock);
    m_roundElapsedMs = elapsed;
    m_roundStartMs = m_clock();
}

qint64 SuperSwineMan::elapsedMs() const {
    // Time banked by earlier stretches plus the current stretch; while stopped, only the banked
    // part counts.
    return m_roundElapsedMs + (m_stopwatchRunning ? m_clock() - m_roundStartMs : 0);
}

QPixmap SuperSwineMan::loadPicture(const char* path, const QSize& size) {
    const QPixmap picture(QString::fromLatin1(path));
    if (picture.isNull()) {
        RUV_LOG_WARNING(QStringLiteral("picture missing:path=%1").arg(QString::fromLatin1(path)));
        return picture;
    }
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Begins a round from zero, both on first show and after the result dialog. The stopwatch is reset
// before any speed is computed, and obstacles are left to the frame ticks.
void SuperSwineMan::startup() {
    m_roundOver = false;
    m_pausedByHide = false;
    m_roundElapsedMs = 0;
    m_roundStartMs = m_clock();
    m_stopwatchRunning = true;
    m_frameTimer->start(kFrameIntervalMs);
    m_repaintTimer->start(kRepaintIntervalMs);
    m_runningTimer->start(kRunningIntervalMs);
    m_runner->move(kRunnerRest);
    grabKeyboard();
    initBaffles();
    initSwine();
    initSky();
    setCurrentScore(0);
    if (m_musicPlayer) m_musicPlayer->play();
}

void SuperSwineMan::initBaffles() {
    m_baffles.clear();
    static const char* const paths[4] = {":/Image/OurNimbo/baffle1.png", ":/Image/OurNimbo/baffle2.png",
                                         ":/Image/OurNimbo/baffle3.png", ":/Image/OurNimbo/baffle4.png"};
    static const QSize sizes[4] = {QSize(60, 60), QSize(48, 58), QSize(47, 84), QSize(83, 58)};
    for (int i = 0; i < 4; ++i) {
        // Pictures are kept between rounds; one that failed to load is tried again next round. Its
        // obstacle is 0 x 0, so it draws nothing and cannot be hit, yet still scores when it
        // leaves.
        if (m_bafflePixmaps[i].isNull()) m_bafflePixmaps[i] = loadPicture(paths[i], sizes[i]);
    }
}

void SuperSwineMan::initSwine() {
    const QSize size(kRunnerWidth, kRunnerHeight);
    if (m_runningPixmaps.isEmpty()) {
        for (const char* path : {":/Image/OurNimbo/pig_running_1.png", ":/Image/OurNimbo/pig_running_2.png",
                                 ":/Image/OurNimbo/pig_running_3.png", ":/Image/OurNimbo/pig_running_4.png"}) {
            m_runningPixmaps.append(loadPicture(path, size));
        }
    }
    if (m_dizzyPixmap.isNull()) m_dizzyPixmap = loadPicture(":/Image/OurNimbo/pig_giddiness.png", size);
    if (m_jumpPixmap.isNull()) m_jumpPixmap = loadPicture(":/Image/OurNimbo/pig_jump.png", size);
    // Also replaces the dizzy picture left by the previous round.
    m_runner->setPixmap(m_runningPixmaps.value(m_runningIndex));
}

void SuperSwineMan::initSky() {
    static const char* const paths[3] = {":/Image/OurNimbo/cloud1.png", ":/Image/OurNimbo/cloud2.png",
                                         ":/Image/OurNimbo/cloud3.png"};
    static const QSize sizes[3] = {QSize(45, 29), QSize(117, 53), QSize(74, 48)};
    for (int i = 0; i < 3; ++i) {
        if (m_cloudPixmaps[i].isNull()) m_cloudPixmaps[i] = loadPicture(paths[i], sizes[i]);
    }
    for (int i = 0; i < kMaxSkyElements; ++i) generateSkyElement();
}

void SuperSwineMan::setCurrentScore(int score) {
    m_currentScore = score;
    m_currentScoreLabel->setText(Locale::Text("IDS_CURRENT_SCORE_V2").arg(score));
    m_currentScoreLabel->adjustSize();
}

// Scales 32 random bits to the range: for n = 4, the value 0x80000000 gives 2. The qualified call
// picks the 32-bit generate(); a 64-bit value would overflow the product. n must not be negative.
int SuperSwineMan::bounded(int n) {
    return static_cast<int>(
        (static_cast<quint64>(QRandomGenerator64::global()->QRandomGenerator::generate()) * static_cast<quint64>(n)) >>
        32);
}

// Pixels per frame tick. Whole seconds count and the result is truncated, so the speed grows by
// one every four seconds: 14 at the start, 15 at 7.9 s, 16 at 10 s.
int SuperSwineMan::currentSpeed() const { return static_cast<int>(14 + 0.25 * (elapsedMs() / 1000)); }

int SuperSwineMan::caculateMiniDistance() const { return static_cast<int>(0.6 * width()); }

// At the fixed width of 1000 this yields 600 to 1299. Ordering the two limits keeps the argument
// of bounded() from being negative.
int SuperSwineMan::caculateDistance() const {
    const int a = static_cast<int>(0.6 * width());
    const int b = static_cast<int>(1.3 * width());
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    return low + bounded(high - low);
}

QRect SuperSwineMan::runnerPaintingRect() const { return QRect(QPoint(0, 325), QPoint(width() - 1, 574)); }

QRect SuperSwineMan::skyPaintingRect() const { return QRect(QPoint(0, 150), QPoint(width() - 1, 399)); }

// Places an obstacle a random gap behind fromX, always beyond the right edge. From 1500 with gap
// 700 it lands at 2200; from 400, already in view, another width is added and it lands at 2100,
// since 1100 or less could pop up on screen.
void SuperSwineMan::generateBaffle(int fromX) {
    const int kind = bounded(4);
    const int gap = caculateDistance();
    int x = fromX + gap;
    if (fromX < width()) x += width();
    Element element;
    element.pixmap = m_bafflePixmaps[kind];
    // The obstacle's bottom row coincides with the ground line's first row, as the resting pig's
    // does: 576 - 60 = 516 for a 60 pixel picture, 504 + 72 = 576 for the pig.
    element.position = QPoint(x, kGroundY + 1 - element.pixmap.height());
    m_baffles.append(element);
}

void SuperSwineMan::moveElements(QList<Element>& elements, const std::function<void()>& gone) {
    // Read once, so that all elements of a list shift equally and keep their gaps.
    const int speed = currentSpeed();
    for (auto it = elements.begin(); it != elements.end();) {
        const int x = it->position.x() - speed;
        if (x > -it->pixmap.width()) {
            // The drawn position restarts one step behind the logical one, and the paints until
            // the next tick close that distance.
            it->drawnPosition = it->position;
            it->position.setX(x);
            ++it;
        } else {
            // Reached once the picture is wholly past the left edge: 60 wide at x = -50 and speed
            // 14 gives -64, so it goes. gone() runs during the iteration and must not change this
            // list.
            it = elements.erase(it);
            if (gone) gone();
        }
    }
}

void SuperSwineMan::changeBafflesPos() {
    moveElements(m_baffles, [this] { onOneBaffleGoAway(); });
    // Adds at most one obstacle per tick, so an empty field fills up over five ticks, each new one
    // spaced from the last.
    if (m_baffles.size() < kMaxObstacles) {
        generateBaffle(m_baffles.isEmpty() ? width() : m_baffles.last().position.x());
    }
}

void SuperSwineMan::onOneBaffleGoAway() {
    setCurrentScore(m_currentScore + 1);
    // A new best is stored as soon as it is reached, so closing the game in mid-round keeps it.
    // Equalling the record writes nothing.
    if (m_currentScore > m_highestScore) {
        m_highestScore = m_currentScore;
        GlobalConfig::GetInstance().SetHighestSuperSwine(m_highestScore);
        m_highestScoreLabel->setText(Locale::Text("IDS_HIGHEST_SCORE_V1").arg(m_highestScore));
        m_highestScoreLabel->adjustSize();
    }
}

void SuperSwineMan::generateSkyElement() {
    const int kind = bounded(4);
    Element element;
    // Kind 3 keeps a null pixmap: a blank that takes up one of the sky's places and leaves a gap
    // between clouds.
    if (kind < 3) element.pixmap = m_cloudPixmaps[kind];
    // The lowest start is y = 269; with the tallest cloud, 53, it ends at 322, inside the sky
    // band.
    element.position = QPoint(width() + bounded(350), 150 + bounded(120));
    m_skyElements.append(element);
}

void SuperSwineMan::changeSkyElementPos() {
    moveElements(m_skyElements, nullptr);
    if (m_skyElements.size() < kMaxSkyElements) generateSkyElement();
}

void SuperSwineMan::changePigPaintingPixmap() {
    // A tick during a jump must not overwrite the jump picture.
    if (m_jumpAnimation->state() == QAbstractAnimation::Running || m_runningPixmaps.isEmpty()) return;
    m_runningIndex = (m_runningIndex + 1) % m_runningPixmaps.size();
    m_runner->setPixmap(m_runningPixmaps.at(m_runningIndex));
}

void SuperSwineMan::onFrameTick() {
    if (m_roundOver) return;
    changeBafflesPos();
    if (!m_roundOver) changeSkyElementPos();
}

bool SuperSwineMan::isHit(const QRect& obstacle, const QRect& runner) {
    const QRect overlap = obstacle.intersected(runner);
    // A resting pig covers x 56 to 145. A 60 x 60 obstacle at x = 143 overlaps it by 3 pixels and
    // passes; at 142 it overlaps by 4 and hits. In a jump the pig clears that obstacle while its
    // top is at 449 or higher up.
    return !overlap.isEmpty() && overlap.width() >= kHitWidth && overlap.height() >= kHitHeight;
}

void SuperSwineMan::keyPressEvent(QKeyEvent* event) {
    if (!m_roundOver && event->key() == Qt::Key_Space) {
        m_jumpAnimation->setDuration(kJumpMs);
        m_jumpAnimation->setStartValue(kRunnerRest);
        m_jumpAnimation->setEndValue(kRunnerRest);
        // Start and end are the same point; this middle key alone makes the movement a jump.
        m_jumpAnimation->setKeyValueAt(0.5, kRunnerTop);
        m_runner->setPixmap(m_jumpPixmap);
        // start() does nothing while the animation runs, so Space in the air does not restart the
        // jump. Key repeat starts another one after landing.
        m_jumpAnimation->start();
        if (m_jumpPlayer) m_jumpPlayer->play();
        if (m_reminder) m_reminder->hide();
    }
    QFrame::keyPressEvent(event);
}

void SuperSwineMan::drawElement(QPainter& painter, Element& element, bool step) {
    int x = element.drawnPosition.x();
    const int target = element.position.x();
    if (step && x != target) {
        const int distance = std::abs(x - target);
        // Covers a fifth of the remaining distance, at least one pixel so that it arrives: from
        // 114 to 100 the paints draw 112, 110, 108, 107. The clamp below prevents overshooting.
        const int move = std::max(1, static_cast<int>(distance * 0.2));
        x = x > target ? std::max(target, x - move) : std::min(target, x + move);
    }
    element.drawnPosition.setX(x);
    const QPoint at(x, element.position.y());
    if (!element.pixmap.isNull()) painter.drawPixmap(at, element.pixmap);
}

void SuperSwineMan::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Obstacles are drawn and advanced only when the paint's bounding rectangle covers their whole
    // band, as the repaint timer's request does.
    if (event->rect().contains(runnerPaintingRect())) {
        for (Element& baffle : m_baffles) {
            if (baffle.position.x() < width()) drawElement(painter, baffle, !m_roundOver);
            // Tested where it was last drawn; one not yet moved stands at (0, 0), out of the pig's way.
            const QRect drawn(baffle.drawnPosition, baffle.pixmap.size());
            if (!m_roundOver && isHit(drawn, m_runner->geometry())) {
                // An obstacle whose left edge is still right of the pig's, say 100 against 56, was
                // run into and makes it dizzy. At 40 the pig came down on it and keeps its
                // picture.
                const bool headOn = m_runner->x() < drawn.x();
                // Runs inside the loop over m_baffles with the painter open, so it must not alter
                // that list. It sets m_roundOver, which keeps later obstacles from ending the
                // round twice.
                endRound();
                if (headOn) m_runner->setPixmap(m_dizzyPixmap);
            }
        }
    }
    if (event->rect().contains(skyPaintingRect())) {
        for (Element& cloud : m_skyElements) {
            if (cloud.position.x() < width()) drawElement(painter, cloud, !m_roundOver);
        }
    }
    painter.end();
    QFrame::paintEvent(event);
}

void SuperSwineMan::stopRound() {
    m_frameTimer->stop();
    m_repaintTimer->stop();
    m_runningTimer->stop();
    m_jumpAnimation->stop();
    if (m_stopwatchRunning) {
        // Bank the time before clearing the flag, or the current stretch would be lost. A second
        // call changes nothing.
        m_roundElapsedMs = elapsedMs();
        m_stopwatchRunning = false;
    }
}

void SuperSwineMan::endRound() {
    m_roundOver = true;
    update();
    stopRound();
    // The keyboard is let go before the result dialog grabs it on being shown.
    releaseKeyboard();
    showResult();
}

void SuperSwineMan::gameOver() { endRound(); }

void SuperSwineMan::showResult() {
    auto* result = new SuperSwineManResult(m_currentScore, m_highestScore, this);
    result->move(width() / 2 - result->width() / 2, height() / 2 - result->height() / 2);
    result->raise();
    result->show();
    connect(result, &SuperSwineManResult::needClose, this, &QWidget::close);
    connect(result, &SuperSwineManResult::nextRound, this, [this, result] {
        // Closing comes first, so the dialog releases the keyboard before startup() grabs it.
        // Deletion on close is deferred, which makes this possible from the dialog's own signal.
        result->close();
        startup();
    });
}

void SuperSwineMan::pauseRound() {
    // An inactive frame timer means no round is running or it is already paused; then there is
    // nothing to bank or resume.
    if (m_roundOver || !m_frameTimer->isActive()) return;
    m_frameTimer->stop();
    m_repaintTimer->stop();
    m_runningTimer->stop();
    if (m_jumpAnimation->state() == QAbstractAnimation::Running) m_jumpAnimation->pause();
    m_roundElapsedMs = elapsedMs();
    m_stopwatchRunning = false;
    m_pausedByHide = true;
}

void SuperSwineMan::resumeRound() {
    m_pausedByHide = false;
    // Restarting the stretch here leaves the hidden time out: 5 s played and 60 s hidden resume at
    // 5 s, with speed 15.
    m_roundStartMs = m_clock();
    m_stopwatchRunning = true;
    m_frameTimer->start(kFrameIntervalMs);
    m_repaintTimer->start(kRepaintIntervalMs);
    m_runningTimer->start(kRunningIntervalMs);
    if (m_jumpAnimation->state() == QAbstractAnimation::Paused) m_jumpAnimation->resume();
}

void SuperSwineMan::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A paused round goes on and a first show starts one. After a finished round neither happens,
    // and the result dialog decides.
    if (m_pausedByHide) {
        resumeRound();
    } else if (!m_roundOver && !m_repaintTimer->isActive()) {
        startup();
    }
}

void SuperSwineMan::hideEvent(QHideEvent* event) {
    // A grab directs the program's key input to this widget, so it is given up while the game
    // cannot be seen.
    releaseKeyboard();
    pauseRound();
    QFrame::hideEvent(event);
}

}  // namespace Lyn
