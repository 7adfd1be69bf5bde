#pragma once

#include "Common/ui/PUClickeWidget.h"

class QLabel;

// A clickable widget with a centred text label and a numbered look from the skin's style sheet.
class PUButton : public PUClickeWidget {
    Q_OBJECT
public:
    enum Style : int {
        Style1 = 1,  // main action: orange gradient
        Style2 = 2,  // other actions: white with an orange border
    };

    explicit PUButton(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setText(const QString& text);
    QString text() const;
    // Object names "<class name><style>" for the button and "<that>_QLabel" for its label.
    void setStyle(Style style);
    using PUClickeWidget::setStyle;
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
};
