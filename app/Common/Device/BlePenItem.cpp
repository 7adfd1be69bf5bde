/*
 * Lays out a pen's name on the left and its state on the right, where at most one of the animation
 * and the connected mark is visible. SetPenState is the one switch between them. Hovering only
 * changes the background, and a left click is passed on as a signal without any data.
 */
#include "Common/Device/BlePenItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>

#include "Common/ui/MovieLabel.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

// Read in Qt's #AARRGGBB order: alpha 00 is fully transparent, and alpha 19 is 25 of 255, a white
// of about 10 percent.
constexpr const char* kNormalColour = "#00000000";
constexpr const char* kHoverColour = "#19FFFFFF";

}  // namespace

BlePenItem::BlePenItem(const BleItemData& pen, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BlePenItem"));
    setFixedSize(kWidth, kHeight);
    m_name = new QLabel(pen.name, this);
    m_name->setObjectName(QStringLiteral("BlePenItemNameLabel"));
    m_connecting = new MovieLabel(this);
    m_connecting->setFixedSize(10, 10);
    // A label does not own its movie; the parent given here makes the movie go with the label.
    auto* movie = new QMovie(QStringLiteral(":/Image/BlePen/loading.gif"), QByteArray(), m_connecting);
    movie->setScaledSize(QSize(10, 10));
    m_connecting->setMovie(movie);
    m_connected = new QLabel(this);
    m_connected->setObjectName(QStringLiteral("BlePenItemConnectedLabel"));
    m_connected->setFixedSize(10, 10);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(15);
    row->addWidget(m_name);
    row->addStretch();
    row->addWidget(m_connecting);
    row->addWidget(m_connected);
    // Hidden widgets take no room in the layout. Of the 127 pixels the name can use 97 when no
    // state is shown, and 87 beside a 10 pixel mark.
    row->addSpacing(15);
    m_connecting->hide();
    m_connected->hide();
    // Comes after both marks are hidden, so the row starts from a known look.
    SetPenState(pen.state);
    setBackground(kNormalColour);
}

void BlePenItem::SetPenName(const QString& name) { m_name->setText(name); }

void BlePenItem::SetPenState(BlePenState state) {
    QMovie* movie = m_connecting->movie();
    switch (state) {
        case BlePenNotConnected:
            m_connecting->hide();
            // Stopped as well as hidden, so that no frames are decoded for an animation nobody
            // sees.
            if (movie) movie->stop();
            m_connected->hide();
            break;
        case BlePenConnecting:
            m_connecting->show();
            if (movie) movie->start();
            m_connected->hide();
            break;
        case BlePenConnected:
            m_connecting->hide();
            if (movie) movie->stop();
            m_connected->show();
            break;
    }
}

void BlePenItem::setBackground(const char* colour) {
    // The object name in the selector keeps the colour off the child labels, which are QFrames
    // too. Each call replaces the row's whole style sheet, so other rules set on the row would be
    // lost.
    setStyleSheet(QStringLiteral("QFrame#BlePenItem{background-color:%1;}")
                      .arg(RORirode::getStyleColor(QString::fromLatin1(colour))));
}

void BlePenItem::enterEvent(QEvent* event) {
    setBackground(kHoverColour);
    QFrame::enterEvent(event);
}

void BlePenItem::leaveEvent(QEvent* event) {
    setBackground(kNormalColour);
    QFrame::leaveEvent(event);
}

void BlePenItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit signal_itemClick();
    QFrame::mouseReleaseEvent(event);
}

}  // namespace Lyn
