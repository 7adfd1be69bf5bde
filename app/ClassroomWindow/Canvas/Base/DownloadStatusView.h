#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Lyn {

// Covers a courseware view while its file downloads: file name, progress bar, status with a retry
// button after a failure, and the file's size.
class DownloadStatusView : public QFrame {
    Q_OBJECT

public:
    enum Status { Downloading = 0, DownloadSucceeded = 1, DownloadFailed = 2 };

    static constexpr int kBarHeight = 8;
    static constexpr int kBarWidth = 600;

    explicit DownloadStatusView(QWidget* parent = nullptr);

    void SetFilename(const QString& name);
    // Every value other than 0 and 1 shows the failed state.
    void SetStatus(Status status);
    void SetProgress(qint64 done, qint64 total);
    void UpdateDownloadingStatusText();

    // A byte count as the size label shows it: bytes below 1 KB, else KB or MB with at most three
    // significant digits in fixed point, the unit chosen after rounding.
    static QString sizeText(qint64 total);

    QLabel* fileNameLabel() const { return m_fileName; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* sizeLabel() const { return m_size; }
    QPushButton* retryButton() const { return m_retry; }
    QProgressBar* progressBar() const { return m_bar; }

signals:
    void signal_retryClicked();

public slots:
    void OnClickRetry();

private:
    QLabel* m_fileName = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_size = nullptr;
    QPushButton* m_retry = nullptr;
    QProgressBar* m_bar = nullptr;
    qint64 m_lastTotal = 0;
};

}  // namespace Lyn
