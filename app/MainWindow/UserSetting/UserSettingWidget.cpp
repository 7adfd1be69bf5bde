/*
 * Shows the signed-in user's details in a fixed-size popup and carries each of the three changes
 * from click to result. A click opens a dialog parented to the main window, or first asks
 * m_profile for the organisation list; the chosen value then goes to m_profile, whose response
 * signals come back to the slots here. PLoginManager holds the shared user data: the widget reads
 * name, picture address and organisation from it, and writes an accepted nick name or picture
 * address back before telling listeners. createConnections has to run after the buttons and
 * m_profile exist, because it connects to their signals.
 */
#include "MainWindow/UserSetting/UserSettingWidget.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/RoundImgLabel.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Nav/NavWidget.h"
#include "MainWindow/UserSetting/NickSettingDialog.h"
#include "MainWindow/UserSetting/PChangeOrgDlg.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {
const char* const kDefaultAvatar = ":/Image/Content/Nav/default_avatar.png";
const char* const kOrgIcon = "://style/svg/Common/icon_me_organization.svg";
const QSize kFrameSize(260, 175);
// The extra 25 pixels of height make room for the organisation row.
const QSize kFrameWithOrgSize(260, 200);
}  // namespace

// Children with fixed coordinates are parented to this widget, while the nick name and
// organisation rows are parented to m_background and placed by its layout. initAvatar and
// setOrgInfo fill in what the manager knows at this moment.
UserSettingWidget::UserSettingWidget(QWidget* parent) : QFrame(parent) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A snapshot for the account label and the choice of layout; the nick name, avatar and
    // organisation label read the manager again in their own methods.
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();

    m_background = new QFrame(this);
    m_background->setObjectName(QStringLiteral("UserSettingWidget"));
    m_background->move(0, 0);

    m_avatar = new RoundImgLabel(this);
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_nickLabel = new QLabel(m_background);
    m_nickLabel->setObjectName(QStringLiteral("UserSettingNickName"));
    m_profile = new AvatarSettingHttpHelper(this);

    m_orgIcon = new PUClickeWidget(m_background);
    RORirode::setObjectNameWidthUpdateStyle(m_orgIcon, QStringLiteral("widgetLikeIcon"));
    m_orgIcon->setBackgroundImage(RORirode::getSourcePath(QString::fromLatin1(kOrgIcon)));
    m_orgIcon->setFixedSize(20, 20);
    m_orgIcon->setMouseTracking(true);
    m_orgIcon->setUseDefaultPaint(false);
    m_orgLabel = new QLabel(m_background);
    m_orgLabel->setObjectName(QStringLiteral("UserSettingOrgLabel"));
    // In the 260 wide frame the row uses 20 + 20 + 6 + 152 = 198 pixels up to the end of this
    // label; with 25 kept free on the right, 37 remain for the change button.
    m_orgLabel->setFixedWidth(152);
    m_changeBtn = new QPushButton(Locale::Text("IDS_CHANGE"), m_background);
    m_changeBtn->setObjectName(QStringLiteral("UserSettingChangeOrgBtn"));
    m_changeBtn->setCursor(Qt::PointingHandCursor);
    m_changeBtn->setFlat(false);

    auto* account = new QLabel(info.phoneno, this);
    account->setObjectName(QStringLiteral("UserSettingAccount"));
    // The avatar covers x 20 to 80, so text starting at 100 leaves a gap of 20. The nick name row
    // begins with the same 100 pixels and lines up with this label.
    account->move(100, 53);
    m_uploadBtn = new QPushButton(Locale::Text("IDS_CLICK_TO_MODIFY"), this);
    m_uploadBtn->setObjectName(QStringLiteral("UserSettingUploadBtn"));
    m_uploadBtn->setFlat(true);
    m_uploadBtn->setCursor(Qt::PointingHandCursor);
    m_uploadBtn->move(26, 82);
    m_editBtn = new QPushButton(m_background);
    m_editBtn->setObjectName(QStringLiteral("UserSetting_editBtn"));
    m_editBtn->setCursor(Qt::PointingHandCursor);
    auto* splitter = new QFrame(this);
    splitter->setObjectName(QStringLiteral("UserSettingWidgetSpliter"));
    splitter->setFixedSize(220, 1);
    splitter->move(20, 118);

    auto* layout = new QVBoxLayout(m_background);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(27);
    auto* nickRow = new QHBoxLayout();
    nickRow->setContentsMargins(0, 0, 0, 0);
    nickRow->setSpacing(0);
    nickRow->addSpacing(100);
    nickRow->addWidget(m_nickLabel);
    nickRow->addSpacing(7);
    nickRow->addSpacing(5);
    nickRow->addWidget(m_editBtn);
    nickRow->addStretch();
    layout->addLayout(nickRow);
    layout->addStretch();
    // Decided once, from the name known at construction: it selects both the extra row and the
    // taller frame. Without a name the three organisation widgets stay children of m_background
    // but outside its layout, and setOrgInfo hides them.
    const bool hasOrg = !info.org_name.isEmpty();
    if (hasOrg) {
        layout->addSpacing(4);
        auto* orgRow = new QHBoxLayout();
        orgRow->setContentsMargins(0, 0, 0, 0);
        orgRow->setSpacing(0);
        orgRow->addSpacing(20);
        orgRow->addWidget(m_orgIcon);
        orgRow->addSpacing(6);
        orgRow->addWidget(m_orgLabel);
        orgRow->addStretch();
        orgRow->addWidget(m_changeBtn, 0, Qt::AlignRight);
        orgRow->addSpacing(25);
        layout->addLayout(orgRow);
    }
    layout->addSpacing(10);
    m_background->setFixedSize(hasOrg ? kFrameWithOrgSize : kFrameSize);
    setFixedSize(m_background->size());
    // The avatar, account label, upload button and splitter are siblings of the background, so it
    // must lie at the bottom of the stack or it would cover them.
    m_background->lower();

    initAvatar();
    setOrgInfo();
    createConnections(m_editBtn, m_uploadBtn);
    hide();
}

UserSettingWidget::~UserSettingWidget() = default;

// Called once, from the constructor; a second call would double every connection and run each slot
// twice. The two network errors are connected signal to signal: they go straight to this widget's
// listeners, with no toast here.
void UserSettingWidget::createConnections(QPushButton* editBtn, QPushButton* uploadBtn) {
    connect(editBtn, &QPushButton::clicked, this, &UserSettingWidget::onChangeNickClicked);
    connect(uploadBtn, &QPushButton::clicked, this, &UserSettingWidget::onChangeAvatarClicked);
    connect(m_profile, &AvatarSettingHttpHelper::signal_updateNicknameResponse, this,
            &UserSettingWidget::onNickNameUpdated);
    connect(m_profile, &AvatarSettingHttpHelper::signal_updateNicknameNetError, this,
            &UserSettingWidget::updateNickNameFailed);
    connect(m_profile, &AvatarSettingHttpHelper::signal_uploadAvatarResponse, this,
            &UserSettingWidget::onAvatarUpdated);
    connect(m_profile, &AvatarSettingHttpHelper::signal_uploadAvatarNetError, this,
            &UserSettingWidget::updateAvatarFailed);
    connect(m_changeBtn, &QPushButton::clicked, this, &UserSettingWidget::slotChangeOrg);
    connect(PLoginManager::getInstance(), &PLoginManager::sigFetchOrgListFinished, this,
            &UserSettingWidget::slotFetchOrgListFinished);
    connect(PLoginManager::getInstance(), &PLoginManager::sigUpdateDefaultOrg, this, &UserSettingWidget::setOrgInfo);
}

// The single place where the picture changes, which keeps avatarPath() equal to the path last
// given to the label.
void UserSettingWidget::showAvatar(const QString& path) {
    m_avatarPath = path;
    m_avatar->SetImgPath(path);
}

void UserSettingWidget::toast(const QString& text) { ToastWidget::Display(this, text, kToastMs); }

// Uses the cached picture if its file exists; otherwise shows the default at once and starts a
// download into that same cache path, so a later call finds the file. An address that yields no
// file name gives an empty path, which means the default picture and no download.
void UserSettingWidget::initAvatar() {
    m_avatar->setFixedSize(60, 60);
    m_avatar->setRound(40, 40);
    const QString url = PLoginManager::getInstance()->getInfo().photo_url;
    const QString name = NavWidget::avatarFileName(url);
    const QString path = name.isEmpty() ? QString() : PPathManager::getInstance()->joinUserCachePath(name);
    RUV_LOG_INFO(QStringLiteral("avatar_url_=%1").arg(RuvDebugString(url)) + QStringLiteral(",") +
                 QStringLiteral("imagPath=%1").arg(RuvDebugString(path)));
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        showAvatar(path);
    } else {
        showAvatar(QString::fromLatin1(kDefaultAvatar));
        if (!url.isEmpty() && !path.isEmpty()) {
            // Created on first need and then kept, so the success signal is connected only once
            // however often initAvatar runs.
            if (!m_downloader) {
                m_downloader = new DownloadHelper(this);
                connect(m_downloader, &DownloadHelper::signal_downloadFileSucceed, this,
                        &UserSettingWidget::onDownloadSucceed);
            }
            m_downloader->DownloadFile(url, path);
        }
    }
    m_avatar->move(20, 20);
}

void UserSettingWidget::onDownloadSucceed(const QString& path) { showAvatar(path); }

// Also runs when the manager signals a new default organisation. With an empty name the old text
// stays in the label, but all three widgets are hidden.
void UserSettingWidget::setOrgInfo() {
    const QString orgName = PLoginManager::getInstance()->getInfo().org_name;
    if (!orgName.isEmpty()) {
        // The label receives markup, so the name is escaped: "A<B" must appear as text and not
        // open a tag. Passing both values to one arg() call replaces them in a single pass, so a
        // "%2" inside a name is left alone.
        m_orgLabel->setText(Locale::Text("IDS_ORG") + QStringLiteral(": ") +
                            QStringLiteral("<font style='font-size:12px; color: %2;'>%1</font>")
                                .arg(orgName.toHtmlEscaped(), RORirode::getStyleColor(QStringLiteral("#333333"))));
    }
    const bool visible = !orgName.isEmpty();
    m_orgIcon->setVisible(visible);
    m_orgLabel->setVisible(visible);
    m_changeBtn->setVisible(visible);
}

// Reads the nick name again on each showing, so a name changed elsewhere in the meantime appears
// without a signal.
void UserSettingWidget::showEvent(QShowEvent* event) {
    m_nickLabel->setText(PLoginManager::getInstance()->getInfo().nick_name);
    QFrame::showEvent(event);
}

// The dialog's parent is the main window, so it stays up when this popup hides below. Accepting a
// name leads through commitNick to m_profile, and the answer arrives in onNickNameUpdated. Without
// a main window the popup just hides.
void UserSettingWidget::onChangeNickClicked() {
    if (MainWindow* mainWindow = MainWindow::GetMainWindow()) {
        auto* dialog = new NickSettingDialog(mainWindow);
        dialog->setNickName(m_nickLabel->text());
        connect(dialog, &NickSettingDialog::ok, this, &UserSettingWidget::commitNick);
        connect(dialog, &QObject::destroyed, this, &UserSettingWidget::hide);
        dialog->show();
    }
    hide();
}

void UserSettingWidget::commitNick(const QString& nick) { m_profile->UpdateNickName(nick); }

// A missing response counts as a refusal: it is logged with code -1 and the toast carries an empty
// service message. The label keeps the old name in that case.
void UserSettingWidget::onNickNameUpdated(QSharedPointer<UpdateNickResponse> response, const QString& nickName) {
    if (!response || response->code != 0) {
        const QString message = response ? response->msg : QString();
        RUV_LOG_WARNING(QStringLiteral("nick name refused") + QStringLiteral(":") +
                        QStringLiteral("code=%1").arg(RuvDebugString(response ? response->code : -1)));
        toast(Locale::Text("IDS_UPDATE_NAME_FAILED") + QStringLiteral(", ") + message);
        return;
    }
    m_nickLabel->setText(nickName);
    // Stored before the signal goes out, so a listener that asks the manager already gets the new
    // name.
    PLoginManager::getInstance()->setNickName(nickName);
    emit nickNameUpdated();
}

void UserSettingWidget::onChangeAvatarClicked() {
    QString folder = GlobalConfig::GetInstance().GetUploadOpenOpenHistory();
    // With no remembered upload folder the dialog starts in the documents folder.
    if (folder.isEmpty()) folder = PPathManager::getInstance()->getLocation(QStandardPaths::DocumentsLocation);
    MainWindow* mainWindow = MainWindow::GetMainWindow();
    if (!mainWindow) return;
    auto* dialog = new QFileDialog(mainWindow, Locale::Text("IDS_CHOOSE_FILE"), folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    // Deletion on close makes destroyed fire whether a file was picked or the dialog was
    // cancelled, and that signal brings this popup back.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    connect(dialog, &QFileDialog::fileSelected, this, &UserSettingWidget::uploadAvatar);
    connect(dialog, &QObject::destroyed, this, &UserSettingWidget::show);
    dialog->show();
}

// Checks run from cheap to costly: open, byte size, recognised format, declared dimensions, full
// decode. Each failure shows a toast and sends nothing. The file's original bytes are uploaded,
// not a re-encoded image.
void UserSettingWidget::uploadAvatar(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        toast(Locale::Text("IDS_OPEN_FILE_FAILED"));
        return;
    }
    // The limit itself passes: 2097152 bytes are accepted, 2097153 are not.
    if (file.size() > kMaxAvatarBytes) {
        toast(Locale::Text("IDS_FILE_TOO_BIG"));
        return;
    }
    QImageReader reader(&file);
    // The format comes from the data and not the file name, so a PNG saved with a .jpg ending is
    // still read as a PNG.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        toast(Locale::Text("IDS_INVALID_FORMAT"));
        return;
    }
    // The size the header declares comes first: nothing is decoded for a picture too large to be one.
    const QSize declared = reader.size();
    // Widened before multiplying because the product can exceed an int: 65536 x 65536 is 2^32. As
    // examples, 4096 x 4096 equals the limit and passes, while 5000 x 4000 gives 20000000 against
    // 16777216 and is refused.
    if (declared.isValid() && qint64(declared.width()) * qint64(declared.height()) > kMaxAvatarPixels) {
        RUV_LOG_WARNING(QStringLiteral("avatar refused, too many pixels") + QStringLiteral(":") +
                        QStringLiteral("width=%1,height=%2").arg(declared.width()).arg(declared.height()));
        toast(Locale::Text("IDS_FILE_TOO_BIG"));
        return;
    }
    // A readable header does not prove the pixel data is intact; decoding the whole picture
    // catches a truncated or damaged file. The decoded image is then dropped.
    if (reader.read().isNull()) {
        toast(Locale::Text("IDS_INVALID_FORMAT"));
        return;
    }
    // The reader shares this file object and has moved its position; without the rewind readAll
    // would return only what is left after it.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    m_profile->UploadAvatar(filePath, bytes);
}

// Refusals follow the same rule as for the nick name: a null response is logged as -1 and the
// current picture stays.
void UserSettingWidget::onAvatarUpdated(QSharedPointer<UploadAvatarResponse> response, const QString& path) {
    if (!response || response->code != 0) {
        const QString message = response ? response->msg : QString();
        RUV_LOG_WARNING(QStringLiteral("avatar refused") + QStringLiteral(":") +
                        QStringLiteral("code=%1").arg(RuvDebugString(response ? response->code : -1)));
        toast(Locale::Text("IDS_AVATAR_UPDATE_FAILED") + QStringLiteral(", ") + message);
        return;
    }
    showAvatar(path);
    // The picture shown comes from the local path, while the manager gets the service's address,
    // from which initAvatar derives the cache file name.
    PLoginManager::getInstance()->setPhotoUrl(response->url);
    emit avatarUpdated(response->url, path);
}

// Only asks for the list; the dialog opens later, from slotFetchOrgListFinished, when the manager
// signals that the list is there.
void UserSettingWidget::slotChangeOrg() { m_profile->fetchOrgList(); }

void UserSettingWidget::slotFetchOrgListFinished() {
    if (MainWindow* mainWindow = MainWindow::GetMainWindow()) {
        auto* dialog = new PChangeOrgDlg(mainWindow);
        connect(dialog, &PChangeOrgDlg::sigOK, this, &UserSettingWidget::slotUpdateOrg);
        // Half of each size centres the dialog: a main window 1200 wide and a dialog 400 wide give
        // x = 600 - 200 = 400.
        dialog->move(mainWindow->width() / 2 - dialog->width() / 2, mainWindow->height() / 2 - dialog->height() / 2);
        dialog->show();
    }
    hide();
}

// The label is not touched here; it changes when the manager emits sigUpdateDefaultOrg.
void UserSettingWidget::slotUpdateOrg(int orgId) { m_profile->updateOrg(orgId); }

}  // namespace Lyn
