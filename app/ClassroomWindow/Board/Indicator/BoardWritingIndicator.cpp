/*
 * Shows a remote writer's pen and name at the latest point and hides both once refreshes stop. The
 * constructor sets up the timer, a pen chosen by role and the shortened name; after that refresh()
 * drives everything, moving the item, restarting the timer and repainting when the colour changes.
 */
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"

#include <QPainter>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Global/BoardGlobalResource.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"

namespace Lyn {

namespace {
constexpr int kNamePixelSize = 15;
constexpr double kNameBaseline = 50;
}  // namespace

BoardWritingIndicator::BoardWritingIndicator(int userId, BoardIndicatorLayer* layer)
    : BoardIndicator(layer), m_userId(userId) {
    initHideTimer();
    initIcon(userId);
    initText(userId);
}

// Relies on the pen resources following one another in the order of the colour indices: the index
// two after BoardColorRed gives the resource two after ResourcePenRed.
QPixmap BoardWritingIndicator::penPixmap(int colorIndex) {
    if (colorIndex < BoardColorRed || colorIndex > BoardColorPink) return QPixmap();
    const auto pen = static_cast<BoardGlobalResource::BoardResource>(BoardGlobalResource::ResourcePenRed + colorIndex -
                                                                     BoardColorRed);
    return BoardGlobalResource::getInstance()->getPixmapResource(pen, QSize(-1, -1));
}

void BoardWritingIndicator::initIcon(int userId) {
    m_pixmap = penPixmap(BoardGlobalData::getInstance()->isTeacher(userId) ? BoardColorRed : BoardColorBlue);
}

void BoardWritingIndicator::initText(int userId) {
    const QString name = BoardGlobalData::getInstance()->getUserNameById(userId);
    // A name of 12 characters becomes its first 10 plus three dots; one of exactly 10 is left
    // whole.
    m_name = name.size() > kNameLength ? name.left(kNameLength) + QStringLiteral("...") : name;
}

void BoardWritingIndicator::initHideTimer() {
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideIntervalMs);
    // Dropping earlier connections first keeps a repeated call from connecting the timeout twice.
    disconnect(&m_hideTimer, nullptr, this, nullptr);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
}

void BoardWritingIndicator::refresh(BoardColor color, const QPointF& pos) {
    // A writer whose member record was not there yet when their first segment came gets the name once it is.
    if (m_name.isEmpty()) {
        initText(m_userId);
        if (!m_name.isEmpty()) update();
    }
    setPos(pos);
    show();
    // Restarting makes the interval count from the latest refresh, not from the first.
    m_hideTimer.stop();
    m_hideTimer.start();
    // m_colorIndex starts at 0, outside the range of pen colours, so the first real colour always
    // gets past this check.
    if (static_cast<int>(color) == m_colorIndex) return;
    m_color = castToColor(color);
    m_colorIndex = static_cast<int>(color);
    const QPixmap pen = penPixmap(m_colorIndex);
    // A colour without a pen picture changes the name's colour but keeps the previous pen.
    if (!pen.isNull()) m_pixmap = pen;
    update();
}

QRectF BoardWritingIndicator::rect() const { return QRectF(-50, -50, 250, 200); }

void BoardWritingIndicator::draw(QPainter* painter) {
    if (!painter) return;
    painter->drawPixmap(0, 0, m_pixmap);
    QFont font = painter->font();
    font.setPixelSize(kNamePixelSize);
    painter->setPen(m_color);
    painter->setFont(font);
    painter->drawText(QPointF(0, kNameBaseline), m_name);
}

}  // namespace Lyn
