/*
 * Shows a centred loading animation in a row of fixed height.
 */
#include "MainWindow/Schedule/CourseTree/CourseTreeLoadingItemWidget.h"

#include <QHBoxLayout>
#include <QMovie>

#include "Common/ui/MovieLabel.h"

namespace Lyn {

CourseTreeLoadingItemWidget::CourseTreeLoadingItemWidget(QWidget* parent)
    : QFrame(parent), m_label(new MovieLabel(this)) {
    setObjectName(QStringLiteral("CourseTreeLoadingItem"));
    setFixedHeight(kHeight);
    m_label->setFixedSize(120, 120);
    // Keeps the label from starting the animation on its own; it waits for startMovie(), which the
    // paged tree calls once a page has been requested.
    m_label->setAutoStartDisabled();
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMovie(new QMovie(QStringLiteral(":/Image/Content/schedule/loading.gif"), QByteArray(), this));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label, 0, Qt::AlignHCenter);
}

void CourseTreeLoadingItemWidget::startMovie() { m_label->startMovie(); }

}  // namespace Lyn
