/*
 * Shows the progress of one download as a file name, a bar, a status line and a size, and offers a
 * retry once it has failed. The owner drives it: SetProgress moves the bar and rewrites the status
 * text from the bar's value, while SetStatus switches between the running, succeeded and failed
 * looks. Both write the same status label, so a final state has to be set after the last progress
 * call to stay readable. A click on retry changes nothing here and is only passed on as a signal.
 */
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

namespace {

constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = 1024 * 1024;

// v with three significant digits in fixed point, trailing zeros dropped ("1.5", "999", "1.02").
QString threeDigits(double v) {
    // The digits before the point decide how many may follow it: 1.536 gives "1.54", 15.36 gives
    // "15.4", 153.6 gives "154". Rounding can add a digit, as 9.999 becomes "10.00", which the
    // trimming below turns into "10".
    const int decimals = v < 10 ? 2 : (v < 100 ? 1 : 0);
    QString text = QString::number(v, 'f', decimals);
    // Zeros are dropped only behind a decimal point; without this test "500" would shrink to "5".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

}  // namespace

DownloadStatusView::DownloadStatusView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DownloadStatusView"));
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("DownloadViewFileNameLabel"));
    m_fileName->setTextFormat(Qt::PlainText);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DownloadViewStatusLabel"));
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("DownloadViewFileSizeLabel"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ReplayDwonloadPanelProgressBar"));
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setFixedWidth(kBarWidth);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_retry = new QPushButton(Locale::Text("IDS_RETRY"), this);
    m_retry->setObjectName(QStringLiteral("DownloadViewRetryBtn"));
    m_retry->setFlat(true);
    m_retry->setCursor(Qt::PointingHandCursor);
    // Hidden until SetStatus shows a failure; the other two states hide it again.
    m_retry->hide();

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_retry);
    statusRow->addStretch();
    statusRow->addWidget(m_size);
    auto* inner = new QVBoxLayout;
    inner->addWidget(m_fileName);
    inner->addWidget(m_bar);
    inner->addLayout(statusRow);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(inner);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    connect(m_retry, &QPushButton::clicked, this, &DownloadStatusView::OnClickRetry);
}

void DownloadStatusView::SetFilename(const QString& name) { m_fileName->setText(name); }

void DownloadStatusView::SetStatus(Status status) {
    if (status == Downloading) {
        UpdateDownloadingStatusText();
        m_retry->hide();
    } else if (status == DownloadSucceeded) {
        m_status->setText(Locale::Text("IDS_DOWNLOAD_SUCCEED"));
        m_retry->hide();
    } else {
        m_status->setText(Locale::Text("IDS_DOWNLOAD_FAILED"));
        m_retry->show();
    }
}

void DownloadStatusView::UpdateDownloadingStatusText() {
    // A QProgressBar that has not been given a value yet reports one below its minimum, here -1,
    // so the text is held at 0%.
    m_status->setText(Locale::Text("IDS_DOWNLOADING") + QStringLiteral(": ") +
                      QString::number(qMax(0, m_bar->value())) + QStringLiteral("%"));
}

void DownloadStatusView::SetProgress(qint64 done, qint64 total) {
    // A server may send more than it announced: the bar stays within its range.
    const qint64 percent = total > 0 ? qBound<qint64>(0, done * 100 / total, 100) : 0;
    // The bar has to be set first, because the text is read back from it. An unknown total (zero
    // or less) shows as 0%.
    m_bar->setValue(static_cast<int>(percent));
    UpdateDownloadingStatusText();
    // The size label is rewritten only when a known total changes, so frequent progress calls with
    // the same total leave it alone.
    if (total <= 0 || total == m_lastTotal) return;
    m_lastTotal = total;
    m_size->setText(Locale::Text("IDS_SIZE") + QStringLiteral(": ") + sizeText(total));
}

QString DownloadStatusView::sizeText(qint64 total) {
    if (total < kKilo) return QString::number(total) + Locale::Text("IDS_BYTE");
    const QString kb = threeDigits(static_cast<double>(total) / kKilo);
    // The rounded text is tested as well as the byte count: 1048552 bytes are below 1 MB but round
    // to "1024" KB, so they fall through and show as "1MB". 1536 bytes show as "1.5KB".
    if (total < kMega && kb.toDouble() < kKilo) return kb + QStringLiteral("KB");
    return threeDigits(static_cast<double>(total) / kMega) + QStringLiteral("MB");
}

void DownloadStatusView::OnClickRetry() { emit signal_retryClicked(); }

}  // namespace Lyn
