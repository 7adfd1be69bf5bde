#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace Lyn {

// Takes the download panel's place when the recording could not be fetched; the button asks again.
class ReplayDownloadFailPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReplayDownloadFailPanel(QWidget* parent);

    QPushButton* reloadButton() const { return m_reload; }

signals:
    void signal_reload();

private:
    QPushButton* m_reload = nullptr;
};

}  // namespace Lyn
