/*
 * Shows either a running animation with a tip, or a still failure picture with a tip and the
 * reasons, using the same three widgets for both. SetConvertState is the switch, and the
 * constructor calls it last because it needs the labels and the movie to exist.
 */
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"

#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/MovieLabel.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"

namespace Lyn {

ConvertingPanel::ConvertingPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ConvertingPanel"));
    m_movie = new QMovie(QStringLiteral(":/Image/Common/loading.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
    m_animationLabel = new MovieLabel(this);
    m_animationLabel->setFixedSize(kAnimationSize, kAnimationSize);
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("ConvertingPanelTip"));
    m_tip->setTextFormat(Qt::PlainText);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("ConvertingPanelDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setText(transFailedReasonText());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height, which keeps the three widgets
    // centered vertically.
    layout->addStretch();
    layout->addWidget(m_animationLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(kSpacing);
    layout->addWidget(m_tip, 0, Qt::AlignHCenter);
    layout->addSpacing(kSpacing);
    layout->addWidget(m_detail, 0, Qt::AlignHCenter);
    layout->addStretch();
    SetConvertState(Converting);
}

// Defined here because the header only declares MovieLabel, and turning it into a QLabel pointer
// needs the full class.
QLabel* ConvertingPanel::animationLabel() const { return m_animationLabel; }

void ConvertingPanel::SetConvertState(ConvertState state) {
    if (state == Converting) {
        m_animationLabel->setMovie(m_movie);
        m_movie->start();
        m_tip->setText(Locale::Text("IDS_CONVERTING_TIP"));
        m_detail->hide();
        return;
    }
    // The label lets go of the movie before the still picture goes in, so it no longer draws from
    // the animation.
    m_animationLabel->setMovie(nullptr);
    m_movie->stop();
    m_animationLabel->setPixmap(
        QPixmap(QStringLiteral(":/Image/Common/convert_failed.png"))
            .scaled(kAnimationSize, kAnimationSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_tip->setText(Locale::Text("IDS_COVERT_FAILED_TIP"));
    m_detail->show();
}

}  // namespace Lyn
