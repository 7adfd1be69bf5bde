/*
 * Lays out an icon and a text in one row and sizes itself to fit whenever the text changes.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetNameView.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Lyn {

AnswerSheetNameView::AnswerSheetNameView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("AnswerSheetNameView"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("AnswerSheetIcon"));
    icon->setFixedSize(16, 19);
    // Makes the layout use the widget's real rectangle rather than the style's adjusted one, so
    // the spacing below holds in each style.
    icon->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("AnswerSheetName"));
    // The tag carries the page's member's names, their own text: never markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(8);
    m_layout->setContentsMargins(14, 4, 14, 4);
    m_layout->addWidget(icon, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_text, 0, Qt::AlignVCenter);
}

void AnswerSheetNameView::setLabel(const QString& text) {
    m_text->setText(text);
    // The tag is resized by hand to its content. A text 100 wide gives 14 + 16 + 8 + 100 + 14 =
    // 152.
    resize(m_layout->sizeHint());
}

QString AnswerSheetNameView::label() const { return m_text->text(); }

}  // namespace Lyn
