#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace Lyn {

// The tag in the sheet's top-left corner that says whose page is shown.
class AnswerSheetNameView : public QFrame {
    Q_OBJECT
public:
    explicit AnswerSheetNameView(QWidget* parent = nullptr);

    void setLabel(const QString& text);
    QString label() const;

private:
    QLabel* m_text = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

}  // namespace Lyn
