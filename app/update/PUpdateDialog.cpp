#include "update/PUpdateDialog.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHoverEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "Base/Locale.h"
#include "Common/DesktopOpener.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/Log/SecretMasker.h"
#include "Common/core/PPathManager.h"
#include "Common/network/PDownloadObject.h"
#include "Common/network/PDownloadSettings.h"
#include "Common/ui/RORirode.h"
#include "ui_PUpdateDialog.h"

namespace {

const char* const kBackgroundPicture = ":/style/png/bg_update@2x.png";
const char* const kLogoPicture = ":/style/png/logo@2x.png";
const char* const kFailedPicture = ":/style/svg/update/icon_update_failed.svg";
const char* const kWindowIcon = ":/Icon/logo.ico";

constexpr int kBackgroundRadius = 8;
constexpr int kButtonWidth = 180;
constexpr int kButtonHeight = 48;
constexpr int kLogoSize = 80;
constexpr int kLogoSize2 = 100;
constexpr int kResultIconSize = 60;
constexpr int kProgressMaxHeight = 3;
// The failure hint that names the package and the command to install it.
constexpr int kWideHintWidth = 520;

// The folder and name of the package in the application's cache folder.
const char* const kUpdateFolder = "update";
const char* const kPackagePrefix = "v_";
const char* const kPackageSuffix = ".deb";

// Release-note blocks: left margin, and the extra space above a line that follows empty lines.
constexpr int kNotesMarginLeft = 10;
constexpr int kNotesGapAfterEmpty = 10;
const char* const kNotesHeading =
    "<div style=\"color: %3;font-weight:500;font-size: 14px;line-height: 30px;margin-bottom: 7px;margin-left:%1px;\">"
    "%2</div>";
const char* const kNotesLine =
    "<div style=\"color: %4;font-size: 12px;margin-bottom: 3px;margin-top: %1px;margin-left:%2px;\">%3</div>";

// Digests come as 64 hexadecimal characters.
const QRegularExpression kSha256Pattern(QStringLiteral("^[0-9a-f]{64}$"));

QString text(const char* key) { return Lyn::Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)); }

}  // namespace

PUpdateDialog::PUpdateDialog(const PUpdateManger::UpdateInfo& info, QWidget* parent)
    : PUDialog(parent), m_ui(std::make_unique<Ui::PUpdateDialog>()), m_updateInfo(info) {
    RUV_LOG_FUNC();
    RUV_LOG_INFO(QStringLiteral("info=%1").arg(RuvDebugString(info)));
    m_ui->setupUi(this);
    // Server text is shown, never followed: no selection, no links.
    m_ui->textEdit->setReadOnly(true);
    m_ui->textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    // The skin addresses these widgets by the names set here (re-polished, the form may have polished
    // them under their form names already).
    RORirode::setObjectNameWidthUpdateStyle(m_ui->textEdit, QStringLiteral("textEdit_1"));

    setBackgroundImage(QString::fromLatin1(kBackgroundPicture));
    setBorderRadius(kBackgroundRadius);
    // The pictures carry their own shapes: painted whole, not cut to the widgets' default corners.
    for (PUWidget* picture : {m_ui->widget_icon_logo, m_ui->widget_icon_logo_2, m_ui->widget_icon_result}) {
        picture->setBorderRadius(0);
    }
    m_ui->widget_icon_logo->setBackgroundImage(QString::fromLatin1(kLogoPicture));
    m_ui->widget_icon_logo_2->setBackgroundImage(QString::fromLatin1(kLogoPicture));

    RORirode::setObjectNameWidthUpdateStyle(m_ui->label_version, QStringLiteral("label_1"));
    RORirode::setObjectNameWidthUpdateStyle(m_ui->label_updating, QStringLiteral("label_2"));
    RORirode::setObjectNameWidthUpdateStyle(m_ui->label_process, QStringLiteral("label_2"));
    RORirode::setObjectNameWidthUpdateStyle(m_ui->label_result_title, QStringLiteral("label_3"));
    RORirode::setObjectNameWidthUpdateStyle(m_ui->label_result_tooltip, QStringLiteral("label_1"));
    // The hint may name a command to type: it can be selected and copied.
    m_ui->label_result_tooltip->setTextInteractionFlags(Qt::TextSelectableByMouse);

    setupButton(m_ui->btn_update_ok, BTN_UPDATE_OK, QStringLiteral("IDS_UPDATE_NOW"), PUButton::Style1);
    setupButton(m_ui->btn_update_cancel, BTN_UPDATE_CANCEL, QStringLiteral("IDS_NOT_UPDATE"), PUButton::Style2);
    setupButton(m_ui->btn_finished, BTN_FINISHED, QStringLiteral("IDS_EXIT"), PUButton::Style2);
    if (m_updateInfo.isForcedType()) m_ui->btn_update_cancel->hide();

    m_ui->widget_icon_result->setFixedSize(kResultIconSize, kResultIconSize);
    m_ui->progressBar->setRange(0, 100);
    onProcessUpdated(0, 0);
    m_ui->progressBar->setMaximumHeight(kProgressMaxHeight);

    m_ui->label_updating->setText(text("IDS_DOWNLOADING_PACKAGE"));
    m_ui->label_result_title->setText(text("IDS_UPDATE_FAILED"));
    m_ui->label_result_tooltip->setText(text("IDS_UPDATE_FAILED_TOOLTIP"));
    m_ui->widget_icon_result->setBackgroundImage(QString::fromLatin1(kFailedPicture));

    m_ui->widget_icon_logo->setFixedSize(kLogoSize, kLogoSize);
    m_ui->widget_icon_logo_2->setFixedSize(kLogoSize2, kLogoSize2);
    m_ui->widget_icon_corner->hide();

    m_ui->label_version->setText(QStringLiteral("V%1").arg(m_updateInfo.versionInfo().baseVersionString()));

    setWindowIcon(QIcon(QString::fromLatin1(kWindowIcon)));
    setWindowTitle(text("IDS_APP_NAME"));

    fillReleaseNotes();
    setPage(PAGE_NOTES);

    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    setFixedSize(kWidth, kHeight);
}

PUpdateDialog::~PUpdateDialog() {
    // The downloader goes with the dialog; nothing of it may reach a half-destroyed dialog.
    if (m_downloadObject) disconnect(m_downloadObject, nullptr, this, nullptr);
}

void PUpdateDialog::setupButton(PUButton* button, ButtonId id, const QString& textKey, PUButton::Style style) {
    button->setId(id);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setText(Lyn::Locale::GetInstance().GetStringFromID(textKey));
    button->setStyle(style);
    connect(button, &PUClickeWidget::sigClicked, this, &PUpdateDialog::onButtonClicked);
}

void PUpdateDialog::fillReleaseNotes() {
    const QString color = RORirode::getStyleColor(QStringLiteral("#666666"));
    QStringList blocks;
    blocks << QString::fromLatin1(kNotesHeading).arg(kNotesMarginLeft).arg(text("IDS_UPDATE_CONTENT"), color);
    int marginTop = 0;
    const QStringList lines = m_updateInfo.content.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& obj : lines) {
        RUV_LOG_INFO(QStringLiteral("obj=%1").arg(RuvDebugString(obj)) + QStringLiteral(",") +
                     QStringLiteral("obj.isEmpty()=%1").arg(RuvDebugString(obj.isEmpty())));
        if (!obj.isEmpty()) {
            // The service's text is shown as text: markup in it is escaped, not interpreted.
            blocks
                << QString::fromLatin1(kNotesLine).arg(marginTop).arg(kNotesMarginLeft).arg(obj.toHtmlEscaped(), color);
        }
        marginTop = obj.isEmpty() ? kNotesGapAfterEmpty : 0;
    }
    m_ui->textEdit->clear();
    m_ui->textEdit->setHtml(blocks.join(QString()));
}

QString PUpdateDialog::getSaveFilePath() const {
    const QString version = PPathManager::sanitizeFileName(m_updateInfo.version);
    const QString name =
        QStringLiteral("%1%2%3").arg(QLatin1String(kPackagePrefix), version, QLatin1String(kPackageSuffix));
    return PPathManager::getInstance()->joinCachePath(QString::fromLatin1(kUpdateFolder), name);
}

int PUpdateDialog::currentPage() const { return m_ui->stackedWidget->currentIndex(); }

void PUpdateDialog::onButtonClicked(PUClickeWidget::ID id) {
    RUV_LOG_INFO(QStringLiteral("id.id=%1").arg(RuvDebugString(id.id)));
    switch (id.id) {
        case BTN_UPDATE_OK:
            setPage(PAGE_DOWNLOADING);
            break;
        case BTN_UPDATE_CANCEL:
        case BTN_FINISHED:
            // The close emits the signal; a second one after it would only repeat it.
            close();
            break;
        default:
            break;
    }
}

void PUpdateDialog::setPage(PageType page) {
    if (page != PAGE_DOWNLOADING) {
        m_ui->stackedWidget->setCurrentIndex(page);
        return;
    }
    stopDownload();
    m_ui->stackedWidget->setCurrentIndex(PAGE_DOWNLOADING);
    startDownload();
}

void PUpdateDialog::startDownload() {
    const QString saveFilePath = getSaveFilePath();
    const QString url = m_updateInfo.download_url;
    RUV_LOG_INFO(QStringLiteral("saveFilePath=%1").arg(RuvDebugString(saveFilePath)) + QStringLiteral(",") +
                 QStringLiteral("url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(url))));
    if (!isAcceptedDownloadUrl(url)) {
        // A package is only ever fetched over a verified connection.
        RUV_LOG_WARNING(QStringLiteral("download_url refused, not an https address") + QStringLiteral(":") +
                        QStringLiteral("url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(url))));
        doUpdateFinished(false);
        return;
    }
    if (m_updateInfo.sha256.isEmpty()) dropUncheckableDownload(saveFilePath);
    m_handedOver = false;
    m_downloadObject = new PDownloadObject(saveFilePath, url, this);
    connect(m_downloadObject, &PDownloadObject::sigProcessUpdated, this, &PUpdateDialog::onProcessUpdated);
    connect(m_downloadObject, &PDownloadObject::sigStateUpdated, this, &PUpdateDialog::onStateUpdated);
    m_downloadObject->start();
}

void PUpdateDialog::dropUncheckableDownload(const QString& saveFilePath) {
    // Without a digest nothing tells a package left in the folder from any file of the same size put there,
    // nor the data of an unfinished download from bytes written beside a state that says they were fetched:
    // a resume would hand them over with only the missing chunks fetched. So nothing found there is used,
    // and the package is fetched from its first byte.
    const bool found = QFileInfo::exists(saveFilePath) ||
                       QFileInfo::exists(PDownloadSettings::getSettingsFile(saveFilePath)) ||
                       QFileInfo::exists(PDownloadSettings::getTempFile(saveFilePath));
    if (!found) return;
    RUV_LOG_INFO(QStringLiteral("no digest offered, the package and download state found are fetched again") +
                 QStringLiteral(":") + QStringLiteral("path=%1").arg(RuvDebugString(saveFilePath)));
    discardPackage(saveFilePath);
}

void PUpdateDialog::stopDownload() {
    if (!m_downloadObject) return;
    PDownloadObject* object = m_downloadObject;
    m_downloadObject = nullptr;
    // Disconnected first: its cancel must not show the failure page.
    disconnect(object, nullptr, this, nullptr);
    const int status = object->status();
    if (status != PDownloadObject::STATUS_CANCELED && status != PDownloadObject::STATUS_ERROR &&
        status != PDownloadObject::STATUS_FINISHED) {
        object->cancel();
    }
    object->deleteLater();
}

void PUpdateDialog::onProcessUpdated(qulonglong complete, qulonglong fileSize) {
    quint64 percent = 0;
    if (complete == 0 || fileSize == 0) {
        percent = 0;
    } else if (complete >= fileSize) {
        percent = 100;
    } else {
        percent = static_cast<quint64>(complete) * 100u / static_cast<quint64>(fileSize);
    }
    m_ui->progressBar->setValue(static_cast<int>(percent));
    m_ui->label_process->setText(QStringLiteral("%1%").arg(percent));
}

void PUpdateDialog::onStateUpdated(int status) {
    switch (status) {
        case PDownloadObject::STATUS_CANCELED:
        case PDownloadObject::STATUS_ERROR:
            RUV_LOG_WARNING(QStringLiteral("download failed") + QStringLiteral(":") +
                            QStringLiteral("status=%1").arg(RuvDebugString(status)) + QStringLiteral(",") +
                            QStringLiteral("error=%1")
                                .arg(RuvDebugString(m_downloadObject ? m_downloadObject->lastError() : QString())));
            m_successful = false;
            showFailure(text("IDS_UPDATE_FAILED_TOOLTIP"));
            break;
        case PDownloadObject::STATUS_FINISHED:
            onDownloadFinished();
            break;
        default:
            break;
    }
}

void PUpdateDialog::onDownloadFinished() {
    // The downloader reports its end once; the guard keeps the hand-over to one in any case.
    if (m_handedOver) return;
    m_handedOver = true;
    // The file is complete: the last progress report comes after this, and a file complete from an
    // earlier run has none.
    onProcessUpdated(1, 1);
    const QString path = getSaveFilePath();
    const QString expected = m_updateInfo.sha256.toLower();
    if (expected.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("no digest offered, the installer's own checks apply") + QStringLiteral(":") +
                     QStringLiteral("path=%1").arg(RuvDebugString(path)));
        onPackageChecked(true);
        return;
    }
    if (!kSha256Pattern.match(expected).hasMatch()) {
        RUV_LOG_WARNING(QStringLiteral("the offered sha256 is not 64 hexadecimal digits") + QStringLiteral(":") +
                        QStringLiteral("sha256=%1").arg(RuvDebugString(m_updateInfo.sha256)));
        onPackageChecked(false);
        return;
    }
    // A package of hundreds of megabytes takes seconds to read: off the GUI thread.
    m_checkWatcher = new QFutureWatcher<bool>(this);
    connect(m_checkWatcher, &QFutureWatcher<bool>::finished, this, [this] {
        const bool ok = m_checkWatcher->result();
        m_checkWatcher->deleteLater();
        m_checkWatcher = nullptr;
        onPackageChecked(ok);
    });
    m_checkWatcher->setFuture(QtConcurrent::run(&PUpdateDialog::packageMatches, path, expected));
}

void PUpdateDialog::onPackageChecked(bool ok) {
    if (!ok) {
        discardPackage(getSaveFilePath());
        doUpdateFinished(false);
        return;
    }
    doUpdateFinished(true);
}

void PUpdateDialog::doUpdateFinished(bool ok) {
    RUV_LOG_INFO(QStringLiteral("ok=%1").arg(RuvDebugString(ok)));
    m_successful = ok;
    if (!ok) {
        showFailure(text("IDS_UPDATE_FAILED_TOOLTIP"));
        return;
    }
    const QString path = getSaveFilePath();
    if (!Lyn::DesktopOpener::openFile(path)) {
        // No desktop or no opener: the user installs by hand; the hint says where the file is and how.
        m_successful = false;
        showFailure(text("IDS_UPDATE_OPEN_FAILED_TOOLTIP") + QLatin1Char('\n') + installCommand(path));
        return;
    }
    close();
}

QString PUpdateDialog::installCommand(const QString& path) {
    // One shell word whatever the path holds: single quotes, each quote in it closed, escaped and reopened.
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QStringLiteral("sudo apt install '%1'").arg(quoted);
}

void PUpdateDialog::showFailure(const QString& hint) {
    m_ui->label_result_tooltip->setText(hint);
    // A hint with a command gets the width for it on one line; the short one stays beside its icon.
    m_ui->label_result_tooltip->setMinimumWidth(hint.contains(QLatin1Char('\n')) ? kWideHintWidth : 0);
    setPage(PAGE_RESULT);
}

bool PUpdateDialog::packageMatches(const QString& path, const QString& expected) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        RUV_LOG_WARNING(QStringLiteral("cannot read the package") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)));
        return false;
    }
    const QString actual = QString::fromLatin1(hash.result().toHex());
    if (actual != expected) {
        RUV_LOG_WARNING(QStringLiteral("the package does not match its digest") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)) + QStringLiteral(",") +
                        QStringLiteral("expected=%1").arg(RuvDebugString(expected)) + QStringLiteral(",") +
                        QStringLiteral("actual=%1").arg(RuvDebugString(actual)));
        return false;
    }
    RUV_LOG_INFO(QStringLiteral("package digest verified") + QStringLiteral(":") +
                 QStringLiteral("path=%1").arg(RuvDebugString(path)));
    return true;
}

void PUpdateDialog::discardPackage(const QString& path) {
    for (const QString& file : {path, PDownloadSettings::getSettingsFile(path), PDownloadSettings::getTempFile(path)}) {
        if (QFile::exists(file) && !QFile::remove(file)) {
            RUV_LOG_WARNING(QStringLiteral("cannot remove") + QStringLiteral(":") +
                            QStringLiteral("file=%1").arg(RuvDebugString(file)));
        }
    }
}

bool PUpdateDialog::isAcceptedDownloadUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

void PUpdateDialog::reject() {
    if (!m_inCloseEvent) {
        close();
        return;
    }
    PUDialog::reject();
}

void PUpdateDialog::closeEvent(QCloseEvent* event) {
    m_inCloseEvent = true;
    PUDialog::closeEvent(event);
    m_inCloseEvent = false;
    if (!event->isAccepted()) return;
    // A download still running stops here; its state stays for a later attempt.
    stopDownload();
    if (m_checkWatcher) {
        // The check still runs on the pool with its own copies; its answer is not wanted any more.
        disconnect(m_checkWatcher, nullptr, this, nullptr);
        m_checkWatcher->deleteLater();
        m_checkWatcher = nullptr;
    }
    emit sigUpdateFinished(m_successful);
}

bool PUpdateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const QPointF at = static_cast<QMouseEvent*>(event)->localPos();
                m_pressX = qRound(at.x());
                m_pressY = qRound(at.y());
                m_pressed = true;
                break;
            }
            case QEvent::MouseButtonRelease:
                m_pressed = false;
                break;
            case QEvent::HoverMove:
                if (m_movable && m_pressed) {
                    const QPoint at = static_cast<QHoverEvent*>(event)->pos();
                    move(pos() + (at - QPoint(m_pressX, m_pressY)));
                }
                break;
            default:
                break;
        }
    }
    return PUDialog::eventFilter(watched, event);
}
