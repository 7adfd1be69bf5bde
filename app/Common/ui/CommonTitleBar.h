#pragma once

#include <QFrame>

class QLabel;

namespace Lyn {

// The 40-pixel white strip with a centred title at the top of a dialog.
class CommonTitleBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit CommonTitleBar(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetTitleObjectName(const QString& name);
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
};

}  // namespace Lyn
