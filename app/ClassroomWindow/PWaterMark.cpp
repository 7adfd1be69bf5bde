/*
 * Fills a label with the logged-in user's name and number and walks it randomly inside a rectangle
 * of the parent. The constructor draws a first heading and starts the repeating timer that drives
 * slotUpdatePos. setBound must come before the first timeout: until then both corners are (0,0),
 * and a step would clamp the mark to minus its own size.
 */
#include "ClassroomWindow/PWaterMark.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

#include <cmath>

#include "Common/ui/RORirode.h"
#include "PLogin/PLoginManager.h"
#include "ui_PWaterMark.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHeadingDegrees = 30;

// One generator for every watermark, seeded once from the time of day like the program's first one.
QRandomGenerator& walkRandom() {
    // Seeded on the first call only, with the seconds since midnight; later calls continue the
    // same sequence.
    static QRandomGenerator generator(static_cast<quint32>(QTime(0, 0).secsTo(QTime::currentTime())));
    return generator;
}

// Result lies in 0..bound-1. The bound must be positive, since zero would divide by zero; setBound
// checks that before calling.
int draw(int bound) { return static_cast<int>(walkRandom().generate() % static_cast<quint32>(bound)); }

}  // namespace

PWaterMark::PWaterMark(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PWaterMark>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);

    // The viewer's own name and number: what the mark is for.
    const PLoginManager::Info login = PLoginManager::getInstance()->getInfo();
    ui->labelWaterMark->setText(login.nick_name + QStringLiteral("/") + login.phoneno);

    auto* shadow = new QGraphicsDropShadowEffect(ui->labelWaterMark);
    shadow->setOffset(0, 0.05);
    shadow->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#33000000"))));
    ui->labelWaterMark->setGraphicsEffect(shadow);

    m_stepCounter = 0;
    m_steps = draw(kMaxSteps);
    m_direction = draw(kHeadings);

    m_moveTimer = new QTimer(this);
    connect(m_moveTimer, &QTimer::timeout, this, &PWaterMark::slotUpdatePos);
    m_moveTimer->start(kStepMs);
}

PWaterMark::~PWaterMark() = default;

QString PWaterMark::text() const { return ui->labelWaterMark->text(); }

void PWaterMark::setBound(QPoint topLeft, QPoint bottomRight) {
    m_topLeft = topLeft;
    m_bottomRight = bottomRight;
    // The widget's own size is taken off so that all of it fits: an area 800 wide and a mark 200
    // wide give offsets 0..599.
    const int rx = bottomRight.x() - topLeft.x() - width();
    const int ry = bottomRight.y() - topLeft.y() - height();
    // x is drawn first, then y.
    const int dx = rx > 0 ? draw(rx) : 0;
    const int dy = ry > 0 ? draw(ry) : 0;
    m_x = topLeft.x() + dx;
    m_y = topLeft.y() + dy;
    move(static_cast<int>(m_x), static_cast<int>(m_y));
}

void PWaterMark::slotUpdatePos() {
    const int c = m_stepCounter;
    m_stepCounter = c + 1;
    // A redraw of 3 serves this step and the next three; the fourth finds the counter at 3 and
    // redraws.
    if (c >= m_steps) {
        m_direction = draw(kHeadings);
        m_steps = draw(kMaxSteps);
        m_stepCounter = 0;
    }
    // Heading 0 goes straight down (sin 0, cos 1), heading 3 goes right.
    const double a = m_direction * kHeadingDegrees * kPi / 180.0;
    double x = m_x + std::sin(a);
    double y = m_y + std::cos(a);
    if (x < m_topLeft.x()) x = m_topLeft.x();
    if (x > m_bottomRight.x() - width()) x = m_bottomRight.x() - width();
    if (y < m_topLeft.y()) y = m_topLeft.y();
    if (y > m_bottomRight.y() - height()) y = m_bottomRight.y() - height();
    m_x = x;
    m_y = y;
    // The fraction stays in m_x and m_y: at 30 degrees x gains 0.5 a step, which whole numbers
    // would lose.
    move(static_cast<int>(m_x), static_cast<int>(m_y));
}
