#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace Lyn {

// Covers the class window below its title bar while a recording downloads or the replayer reads it:
// picture, tip, progress bar and percentage.
class ReplayDownloadPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReplayDownloadPanel(QWidget* parent);

    void SetTip(const QString& tip);
    void SetProgress(int percent);

    QLabel* tipLabel() const { return m_tip; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* progressLabel() const { return m_percent; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_tip = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
};

}  // namespace Lyn
