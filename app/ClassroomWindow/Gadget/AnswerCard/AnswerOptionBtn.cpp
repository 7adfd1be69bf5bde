/*
 * Builds a fixed-size option button and converts between option values and letters. The letter is
 * also the tail of the object name that selects the button's look.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionBtn.h"

namespace Lyn {

// A value outside the enum becomes None, which has no letter and cannot be checked.
AnswerOptionBtn::AnswerOptionBtn(Option option, QWidget* parent)
    : QPushButton(parent), m_option(option < AddOne || option > None ? None : option) {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setCursor(Qt::PointingHandCursor);
    if (m_option == AddOne) {
        setObjectName(QStringLiteral("AnswerOptionBtn_AddOne"));
    } else {
        setObjectName(QStringLiteral("AnswerOptionBtn_") + toString());
        setCheckable(m_option != None);
    }
}

QString AnswerOptionBtn::letterOf(Option option) {
    if (option < A || option > F) return QString();
    return QString(QChar(QLatin1Char('A').unicode() + (option - A)));
}

// Only the last character counts, so "BD" gives A, B, C and D.
QVector<AnswerOptionBtn::Option> AnswerOptionBtn::optionsFromString(const QString& text) {
    QVector<Option> options;
    if (text.isEmpty()) return options;
    const QChar last = text.back();
    if (last < QLatin1Char('A') || last > QLatin1Char('F')) return options;
    // For "D" the count is 3 + 1 = 4, matching the enum values 1 to 4.
    const int count = last.unicode() - QLatin1Char('A').unicode() + 1;
    for (int i = 1; i <= count; ++i) options.append(static_cast<Option>(i));
    return options;
}

}  // namespace Lyn
