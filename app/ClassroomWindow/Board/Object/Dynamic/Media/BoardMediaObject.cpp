/*
 * Keeps one media item's playback state and passes it in two directions: to the child widget for
 * display, and out through signals. Changes arrive from the setters, from engine reports through
 * update() and setFinished(), and from the widget's buttons and slider. Which signals go out
 * depends on the entry point and often on isMine(), so the entry points are not interchangeable.
 * The squeeze and replay flags each remember an interrupted playback so that it can be resumed
 * later.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <algorithm>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"

namespace Lyn {

BoardMediaObject::BoardMediaObject(bool squeezable, BoardMediaWidget* widget, BoardMultimediaLayer* layer)
    : BoardStandardObject(squeezable, layer), m_widget(widget) {
    if (!widget) return;
    // As a child item, the widget moves with this object and is deleted with it.
    widget->setParentItem(this);
    connect(widget, &BoardMediaWidget::playButtonClicked, this, &BoardMediaObject::onPlayButtonClicked);
    connect(widget, &BoardMediaWidget::pauseButtonClicked, this, &BoardMediaObject::onPauseButtonClicked);
    connect(widget, &BoardMediaWidget::progressSliderDragged, this, &BoardMediaObject::onProgressSliderDragged);
}

BoardMediaObject::~BoardMediaObject() = default;

// Sets the position from outside. For an own item it emits modified(); for another's it emits
// seeked() after the widget has been updated. The finished value only resets the widget: it emits
// nothing and leaves the playing flag alone, unlike setFinished().
void BoardMediaObject::setPos(int pos) {
    if (pos == kKeepPosition) return;
    if (pos == kFinished) {
        m_pos = kFinished;
        if (m_widget) m_widget->setFinished(true);
        return;
    }
    if (pos == m_pos) return;
    m_pos = pos;
    const bool mine = isMine();
    if (mine) emit modified();
    if (m_widget) m_widget->setPos(pos);
    if (!mine) emit seeked();
}

void BoardMediaObject::setTime(int time) {
    if (time < 0 || time == m_time) return;
    m_time = time;
    if (m_widget) m_widget->setTime(time);
}

void BoardMediaObject::setLoop(bool loop) {
    if (loop == m_loop) return;
    m_loop = loop;
    if (m_widget) m_widget->setLoop(loop);
}

void BoardMediaObject::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    if (m_widget) m_widget->setName(name);
}

void BoardMediaObject::setPath(const QString& path) {
    if (path != m_path) m_path = path;
}

void BoardMediaObject::setPlay(bool play) {
    if (play != m_playing) {
        m_playing = play;
        if (play) {
            emit played();
        } else {
            emit paused();
        }
    }
    // The widget is told even when the flag is unchanged, which brings its buttons back in line;
    // the signals go out only on a real change.
    if (m_widget) m_widget->setPlay(play);
}

// Takes the engine's progress. Unlike setPos() it never emits seeked(), since the media is already
// at this position.
void BoardMediaObject::update(int pos) {
    // Engines report several times a second; the room hears of each new whole second once.
    const bool newSecond = pos != m_pos;
    m_pos = pos;
    if (newSecond && isMine()) emit modified();
    if (m_widget) m_widget->setPos(pos);
}

void BoardMediaObject::setFinished() {
    m_pos = kFinished;
    // A video stays "playing", hidden behind its player, until it is paused.
    if (!inherits("Lyn::BoardVideoMediaObject")) m_playing = false;
    if (m_widget) m_widget->setFinished(true);
    emit modified();
}

void BoardMediaObject::pause() {
    if (m_playing) {
        m_playing = false;
        emit paused();
    }
    if (m_widget) m_widget->setPlay(false);
    // Emitted even if the item was already paused, while paused() needs a real change.
    emit changed();
}

void BoardMediaObject::doReplayPause(bool pause) {
    if (pause) {
        // Remembers whether there was anything to interrupt, so resuming does not start an item
        // that was already paused.
        m_replayPaused = m_playing;
        if (m_playing) {
            m_playing = false;
            emit paused();
            if (m_widget) m_widget->setPlay(false);
            emit changed();
        }
        return;
    }
    if (!m_replayPaused) return;
    m_replayPaused = false;
    if (!m_playing) {
        m_playing = true;
        emit played();
    }
    if (m_widget) m_widget->setPlay(true);
}

void BoardMediaObject::SetSpeed(float speed) { emit speedChanged(speed); }

void BoardMediaObject::setupDropShadow(double dx, double dy, double blur, const QColor& color) {
    if (blur == 0) return;
    auto* effect = new QGraphicsDropShadowEffect();
    effect->setColor(color);
    effect->setOffset(dx, dy);
    // The blur grows with the pixel ratio: 16 becomes 32 at a ratio of 2. The offset is not
    // scaled.
    effect->setBlurRadius(blur * (qApp ? qApp->devicePixelRatio() : 1.0));
    // The item takes ownership of the effect and deletes any earlier one.
    setGraphicsEffect(effect);
}

// Pauses only an own item that is playing, and marks it so that unsqueeze() restarts just those it
// stopped.
void BoardMediaObject::squeeze() {
    if (!isMine() || !m_playing) return;
    m_squeezed = true;
    m_playing = false;
    if (m_widget) m_widget->setPlay(false);
    emit paused();
    emit changed();
}

void BoardMediaObject::unsqueeze() {
    if (!isMine() || !m_squeezed) return;
    m_squeezed = false;
    // Resumes exactly as a click would, with the same signals.
    onPlayButtonClicked();
}

void BoardMediaObject::onPlayButtonClicked() {
    // Read before the position is reset, because it also chooses the last signal. From the
    // finished state the item rewinds to 0 and ends with seeked(); from any other position it
    // plays on and ends with changed().
    const bool finished = m_pos == kFinished;
    if (finished) {
        m_pos = 0;
        const bool mine = isMine();
        if (mine) emit modified();
        if (m_widget) m_widget->setPos(0);
        if (!mine) emit seeked();
        if (m_widget) m_widget->setFinished(false);
    }
    m_playing = true;
    if (m_widget) m_widget->setPlay(true);
    emit played();
    if (finished) {
        emit seeked();
    } else {
        emit changed();
    }
}

void BoardMediaObject::onPauseButtonClicked() {
    m_playing = false;
    if (m_widget) m_widget->setPlay(false);
    emit paused();
    emit changed();
}

void BoardMediaObject::onProgressSliderDragged(int value) {
    // A drag counts only while playing. The widget is not updated, as the drag came from it.
    if (!m_playing) return;
    m_pos = value;
    emit seeked();
}

// Keeps a selected, editable item inside the visible area while it is moved; Qt uses the returned
// point in place of the proposed one. Moves of an unselected item are not limited here.
QVariant BoardMediaObject::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionChange && isEditable() && isSelected() && !isEditing()) {
        if (BoardView* view = getBoardView()) {
            const QRectF visible = transformToScaled(QRectF(view->getViewportRect()));
            const QSizeF own = rect().size();
            // The area is reduced by the item's own size, because the position is its top left
            // corner. With a visible area of 1000 x 600 at the origin and an item of 522 x 104, x
            // runs from 0 to 478 and y from 0 to 496, so (600, -20) becomes (478, 0).
            const QRectF allowed(visible.x(), visible.y(), visible.width() - own.width(),
                                 visible.height() - own.height());
            QPointF point = value.toPointF();
            if (!allowed.contains(point)) {
                point.setX(std::min(std::max(point.x(), allowed.left()), allowed.left() + allowed.width()));
                point.setY(std::min(std::max(point.y(), allowed.top()), allowed.top() + allowed.height()));
                return point;
            }
        }
    }
    return BoardStandardObject::itemChange(change, value);
}

void BoardMediaObject::objectPositionChanged(const QPointF& position) {
    BoardStandardObject::objectPositionChanged(position);
    // An item that cannot be edited here still moves, but reports no modification.
    if (isEditable()) emit modified();
}

}  // namespace Lyn
