#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

BoardVideoMediaWidget::BoardVideoMediaWidget(QGraphicsItem* parent)
    : BoardMediaWidget(parent),
      m_frame(new QFrame),
      m_iconLabel(new QLabel(m_frame)),
      m_playButton(new QPushButton(m_frame)) {
    m_frame->setObjectName(QStringLiteral("VideoFrame"));
    m_frame->setFixedSize(kWidth, kHeight);
    m_frame->setCursor(Qt::SizeAllCursor);
    m_frame->setAttribute(Qt::WA_TranslucentBackground);
    m_iconLabel->setGeometry(0, 0, kWidth, kHeight);
    m_iconLabel->setScaledContents(true);
    m_iconLabel->setPixmap(QPixmap(QString::fromLatin1(kDefaultIcon)));
    m_playButton->setObjectName(QStringLiteral("VideoPlayButton"));
    m_playButton->setGeometry(97, 41, 61, 61);
    m_playButton->setCursor(Qt::PointingHandCursor);
    setWidget(m_frame);
    connect(m_playButton, &QPushButton::clicked, this, &BoardMediaWidget::playButtonClicked);
    m_iconLabel->installEventFilter(this);
}

BoardVideoMediaWidget::~BoardVideoMediaWidget() = default;

void BoardVideoMediaWidget::setIcon(const QString& file) {
    QImageReader reader(file);
    const QSize size = reader.size();
    // The card shows its cover stretched to the card: a larger cover is decoded at the card's device pixels,
    // so neither what every member keeps nor the card's paint grows with the file.
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize card(qRound(kWidth * ratio), qRound(kHeight * ratio));
    const bool larger = size.width() > card.width() || size.height() > card.height();
    // A cover comes from the room: one whose header claims too much is not decoded, the card keeps what it
    // shows.
    if (!BoardImageBound::admitsRead(reader, larger ? card : size)) {
        RUV_LOG_WARNING(QStringLiteral("video cover not decoded") + QStringLiteral(":") +
                        QStringLiteral("size=%1").arg(RuvDebugString(size)) + QStringLiteral(",") +
                        QStringLiteral("file=%1").arg(RuvDebugString(file)));
        return;
    }
    if (larger) reader.setScaledSize(card);
    const QImage cover = reader.read();
    if (cover.isNull()) {
        RUV_LOG_WARNING(QStringLiteral("video cover unreadable") + QStringLiteral(":") +
                        QStringLiteral("error=%1").arg(RuvDebugString(reader.errorString())) + QStringLiteral(",") +
                        QStringLiteral("file=%1").arg(RuvDebugString(file)));
        return;
    }
    m_iconLabel->setPixmap(QPixmap::fromImage(cover));
}

void BoardVideoMediaWidget::setPos(int) {}

void BoardVideoMediaWidget::setTime(int) {}

void BoardVideoMediaWidget::setLoop(bool) {}

void BoardVideoMediaWidget::setFinished(bool) {}

void BoardVideoMediaWidget::setPlay(bool play) {
    // The video object hides behind its player object while it plays.
    if (QGraphicsItem* item = parentItem()) {
        item->setVisible(!play);
        item->setOpacity(play ? 0.0 : 1.0);
    }
}

void BoardVideoMediaWidget::setName(const QString& name) {
    // A name comes from the room: shown as text in the tool tip, never as markup.
    setToolTip(QStringLiteral("<qt>%1</qt>").arg(name.toHtmlEscaped()));
}

bool BoardVideoMediaWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_iconLabel && event->type() == QEvent::Paint) {
        const QPixmap picture = m_iconLabel->pixmap(Qt::ReturnByValue);
        if (!picture.isNull()) {
            QPainter painter(m_iconLabel);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QPixmap scaled = picture.scaled(m_iconLabel->size() * m_iconLabel->devicePixelRatioF(),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(m_iconLabel->devicePixelRatioF());
            m_iconLabel->style()->drawItemPixmap(&painter, m_iconLabel->rect(), Qt::AlignCenter, scaled);
        }
        return true;
    }
    return BoardMediaWidget::eventFilter(watched, event);
}

}  // namespace Lyn
