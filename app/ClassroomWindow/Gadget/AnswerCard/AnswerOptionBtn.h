#pragma once

#include <QPushButton>
#include <QVector>

namespace Lyn {

// One option of a question (A to F), or the add button of a setting row; its look comes from the skin
// by object name.
class AnswerOptionBtn : public QPushButton {
    Q_OBJECT
public:
    enum Option : int { AddOne = 0, A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, None = 7 };
    static constexpr int kSize = 46;

    AnswerOptionBtn(Option option, QWidget* parent = nullptr);

    Option option() const { return m_option; }
    // "A" to "F"; empty for the add button and for no option.
    QString toString() const { return letterOf(m_option); }
    static QString letterOf(Option option);
    // The options up to the last letter of text ("ABCD" and "D" both give A, B, C, D); none for an
    // empty text or a last character outside "A" to "F".
    static QVector<Option> optionsFromString(const QString& text);

private:
    Option m_option;
};

}  // namespace Lyn
