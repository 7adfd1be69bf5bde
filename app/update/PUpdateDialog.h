#pragma once

#include <QString>

#include <memory>

#include "Common/ui/PUButton.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/PUDialog.h"
#include "update/PUpdateManger.h"

namespace Ui {
class PUpdateDialog;
}
class PDownloadObject;
class QCloseEvent;
template <typename T>
class QFutureWatcher;

// Offers the update the check found: the release notes and two choices; on "update now" it downloads
// the Debian package with the resumable downloader (resumed only when a digest is offered to check it
// against), checks it (the digest is computed on the global thread pool, the dialog stays responsive)
// and hands it to the desktop's package installer (which asks before installing), then closes. A
// failure ends on its own page.
//
// sigUpdateFinished(successful) comes once every time the dialog closes: by a button, by Escape or
// after the hand-over. successful is true only after the package went to the installer.
class PUpdateDialog : public PUDialog {
    Q_OBJECT

public:
    enum PageType : int {
        PAGE_NOTES = 0,        // "page": logo, version, release notes, the two choices
        PAGE_DOWNLOADING = 1,  // "page_2": logo, progress
        PAGE_RESULT = 2,       // "page_3": the failure
    };
    enum ButtonId : int {
        BTN_UPDATE_OK = 0,
        BTN_UPDATE_CANCEL = 1,
        BTN_FINISHED = 2,
    };

    // The dialog's fixed size.
    static constexpr int kWidth = 680;
    static constexpr int kHeight = 400;

    explicit PUpdateDialog(const PUpdateManger::UpdateInfo& info, QWidget* parent = nullptr);
    ~PUpdateDialog() override;

    bool successful() const { return m_successful; }
    // "v_<version>.deb" in the folder "update" of the application's cache folder; the version is one
    // file-name component, so the file stays in that folder whatever the service sent.
    QString getSaveFilePath() const;
    int currentPage() const;
    // The generated form, for tests.
    const Ui::PUpdateDialog& form() const { return *m_ui; }

    // Escape ends like the close button, with the signal (a plain rejection only hides the dialog).
    void reject() override;

    // What the failure hint gives for installing the package by hand: the path quoted for the shell.
    static QString installCommand(const QString& path);

signals:
    void sigUpdateFinished(bool ok);

public slots:
    void onButtonClicked(PUClickeWidget::ID id);
    void onProcessUpdated(qulonglong complete, qulonglong fileSize);
    void onStateUpdated(int status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupButton(PUButton* button, ButtonId id, const QString& textKey, PUButton::Style style);
    void fillReleaseNotes();
    void setPage(PageType page);
    void startDownload();
    // Offered without a digest: a package already in the folder and any download state there (its data
    // file among it) are removed, so nothing reaches the installer that was not fetched.
    void dropUncheckableDownload(const QString& saveFilePath);
    void stopDownload();
    // The downloader reached its end with the complete file: its check starts.
    void onDownloadFinished();
    // The check's answer: handed over, or discarded with the failure page.
    void onPackageChecked(bool ok);
    void doUpdateFinished(bool ok);
    void showFailure(const QString& hint);
    // The file matches the digest (64 lower-case hexadecimal digits); any thread. A mismatch is logged.
    static bool packageMatches(const QString& path, const QString& expected);
    // Removes the file and its download state, so nothing of it is resumed or opened later.
    static void discardPackage(const QString& path);
    // Only https addresses with a host are fetched; every https request verifies the server.
    static bool isAcceptedDownloadUrl(const QString& url);

    std::unique_ptr<Ui::PUpdateDialog> m_ui;
    PDownloadObject* m_downloadObject = nullptr;  // child of the dialog
    PUpdateManger::UpdateInfo m_updateInfo;
    bool m_successful = false;
    bool m_movable = true;
    bool m_pressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
    // closeEvent is running: the base's rejection inside it must not close again.
    bool m_inCloseEvent = false;
    bool m_handedOver = false;
    // The digest being computed for the downloaded package (child; null when none runs). A dialog closed
    // meanwhile drops the answer.
    QFutureWatcher<bool>* m_checkWatcher = nullptr;
};
