#pragma once

#include <QLineEdit>

namespace Lyn {

// A line edit that can refuse input methods and reports focus changes and mouse releases.
class CustomLineEdit : public QLineEdit {
    Q_OBJECT
public:
    CustomLineEdit(bool blockInputMethod, QWidget* parent = nullptr);
    explicit CustomLineEdit(QWidget* parent = nullptr);

    void Init();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void signal_focusInEvent();
    void signal_focusOutEvent();
    void signal_mouseReleaseEvent();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_blockInputMethod = false;
};

}  // namespace Lyn
