#pragma once

#include <QFrame>

class QLabel;
class QTimer;

namespace Lyn {

// A short text shown over a widget for a fixed time. A child frame of the widget it covers, so it moves
// and hides with that widget's window.
class ToastWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;
    static constexpr int kExtraWidth = 20;  // width beyond the label's size hint
    static constexpr int kMargin = 10;

    // parent must not be null: the toast places itself inside it. Starts its timer, does not show.
    ToastWidget(QWidget* parent, const QString& text, int displayMs, bool deleteWhenDone);
    ~ToastWidget() override;

    void SetText(const QString& text);
    QLabel* label() const { return m_label; }
    QTimer* displayTimer() const { return m_displayTimer; }

    // A self-deleting toast, shown centred on parent (Display2: at the given y in parent coordinates).
    static ToastWidget* Display(QWidget* parent, const QString& text, int displayMs);
    static ToastWidget* Display2(QWidget* parent, const QString& text, int top, int displayMs);

public slots:
    void OnDisplayTimer();

private:
    void updateFixedSize();

    QLabel* m_label = nullptr;
    QTimer* m_displayTimer = nullptr;
    int m_displayMs = 0;
    bool m_deleteWhenDone = false;
};

}  // namespace Lyn
