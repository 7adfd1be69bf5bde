#pragma once

#include <QFrame>

class QLabel;

namespace Lyn {

// The picture and text over an empty table or one that could not be listed.
class FileSystemTableMsgWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kIconSize = 140;

    explicit FileSystemTableMsgWidget(QWidget* parent = nullptr);
    void showEmptyMsg();
    void showNetErrorMsg();
    QLabel* iconLabel() const { return m_icon; }
    QLabel* messageLabel() const { return m_msg; }

private:
    void setIconName(const QString& name);
    QLabel* m_icon = nullptr;
    QLabel* m_msg = nullptr;
};

}  // namespace Lyn
