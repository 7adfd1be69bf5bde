#include "MainWindow/Nav/NavWidget.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/RoundImgLabel.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/MainWindowScalingSupport.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Nav/NavMenuWidget.h"
#include "MainWindow/Nav/NavNamedButton.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/UserSetting/UserSettingWidget.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// Every device checked: microphone 1, speaker 2, camera 4.
constexpr int kAllDevicesChecked = 7;
const char* const kMarkColor = "#F24970";
// A button's label (icon and four characters) is drawn in its picture and ends this far in from the
// button's left; a mark starts a small gap after it, in a place of its own, whatever its width.
constexpr int kButtonLabelEnd = 106;
constexpr int kMarkGap = 4;
// The menu opens beside the menu button, this far up.
constexpr int kMenuGapX = 10;
constexpr int kMenuRaise = 79;
// The settings popup opens right of the avatar.
constexpr int kSettingGapX = 16;
constexpr int kSettingY = 41;

bool isSafeBaseName(const QString& name) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return name != QLatin1String(".") && name != QLatin1String("..") && safe.match(name).hasMatch();
}

}  // namespace

NavWidget::NavWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("NavWidget"));
    setFixedSize(kWidth, MainWindowScalingSupport::mainWindowSize().height());

    m_avatar = new RoundImgLabel(this);
    m_avatar->setFixedSize(60, 60);
    m_avatar->setRound(30, 30);
    m_avatar->drawBorder(QColor(RORirode::getStyleColor(QStringLiteral("#F0F0F0"))), 1);
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("NavWidget_nameLabel"));
    m_nameLabel->setText(PLoginManager::getInstance()->getInfo().nick_name);
    for (int type = NavSchedule; type <= NavDev; ++type) {
        m_buttons[type] = new NavNamedButton(static_cast<NavType>(type), this);
    }
    m_menuBtn = new NavNamedButton(NavMenu, this);
    m_currentBtn = m_buttons[NavSchedule];
    m_currentBtn->setChecked(true);
    m_downloader = new DownloadHelper(this);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(15, 0, 15, 0);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);
    column->addSpacing(42);
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(m_nameLabel, 0, Qt::AlignHCenter);
    column->addSpacing(40);
    for (int type = NavSchedule; type <= NavDev; ++type) {
        if (type != NavSchedule) column->addSpacing(20);
        column->addWidget(m_buttons[type], 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    column->addWidget(m_menuBtn, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    outer->addLayout(column);

    for (NavNamedButton* button : m_buttons) connect(button, &NavNamedButton::clicked, this, &NavWidget::navBtnClicked);
    connect(m_menuBtn, &NavNamedButton::clicked, this, &NavWidget::menuBtnClicked);
    connect(m_avatar, &ClickableLabel::clicked, this, &NavWidget::ShowAvatarSettingDlg);
    connect(m_downloader, &DownloadHelper::signal_downloadFileNetError, this, &NavWidget::OnDownloadAvatarFailed);
    connect(m_downloader, &DownloadHelper::signal_downloadFileSucceed, this, &NavWidget::OnDownloadAvatarSucceed);
    connect(CourseDataHolder::getInstance(), &CourseDataHolder::incompleteCountChanged, this,
            &NavWidget::onCourseCornerNeedChanged);
    connect(CourseDataHolder::getInstance(), &CourseDataHolder::incompleteCourseReset, this,
            &NavWidget::onCourseCornerNeedReset);
    connect(PPathManager::getInstance(), &PPathManager::sigClearCacheFinished, this, &NavWidget::onClearCacheFinished);

    SetUserAvatar();
    onDeviceDetectedFlagChanged();
    createMenu();
}

NavWidget::~NavWidget() {
    if (m_menu) m_menu->deleteLater();
    delete m_userSetting;
}

NavNamedButton* NavWidget::button(int type) const {
    if (type >= NavSchedule && type <= NavDev) return m_buttons[type];
    return type == NavMenu ? m_menuBtn : nullptr;
}

QString NavWidget::avatarFileName(const QString& url) {
    if (url.isEmpty()) return QString();
    const QString name = QUrl(url).fileName(QUrl::FullyDecoded);
    if (isSafeBaseName(name)) return name;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
    static const QRegularExpression safeSuffix(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(name).suffix();
    return safeSuffix.match(suffix).hasMatch() ? hash + QLatin1Char('.') + suffix : hash;
}

QString NavWidget::avatarKeyOf(const QString& path) {
    const QString marker = QStringLiteral("avatar_");
    const int start = path.indexOf(marker);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (start >= 0 && dot >= 0) {
        const int from = start + marker.size();
        return dot > from ? path.mid(from, dot - from) : QString();
    }
    const QString fileName = QFileInfo(path).fileName();
    return fileName.section(QLatin1Char('.'), 0, 0);
}

void NavWidget::toast(const QString& text) { ToastWidget::Display(window(), text, kToastMs); }

void NavWidget::SetNickName(const QString& name) { m_nameLabel->setText(name); }

void NavWidget::navBtnClicked(NavNamedButton* button) {
    if (!button) return;
    button->setChecked(true);
    if (button == m_currentBtn) return;
    if (m_currentBtn) m_currentBtn->setChecked(false);
    m_currentBtn = button;
    emit btnClicked(button->type());
}

void NavWidget::onCourseMarkClicked() {
    navBtnClicked(m_buttons[NavSchedule]);
    emit courseMarkClicked();
}

void NavWidget::createMenu() {
    if (m_menu) return;
    m_menu = new NavMenuWidget(nullptr);
    connect(m_menu, &NavMenuWidget::sigCloseMenu, this, [this] { m_menuBtn->setChecked(false); });
    connect(m_menu->quitButton(), &QPushButton::clicked, this, [this] {
        m_menu->close();
        emit menuLogoutBtnClicked();
    });
    connect(m_menu->aboutButton(), &QPushButton::clicked, this, [this] {
        m_menu->close();
        emit menuAboutBtnClicked();
    });
    connect(m_menu->clearCacheButton(), &QPushButton::clicked, this, &NavWidget::onMenuClearCacheBtnClicked);
    m_menu->hide();
}

void NavWidget::menuBtnClicked(const NavNamedButton* button) {
    createMenu();
    if (!button) button = m_menuBtn;
    m_menuBtn->setChecked(true);
    const QPoint global = button->mapToGlobal(QPoint(0, 0));
    m_menu->move(global.x() + button->width() + kMenuGapX, global.y() - kMenuRaise);
    m_menu->show();
}

void NavWidget::onMenuClearCacheBtnClicked() {
    if (m_menu) m_menu->close();
    if (HttpUiHooks::currentClassroom()) {
        toast(Locale::Text("IDS_LEAVE_CLASS_TIP"));
        return;
    }
    if (m_menu) m_menu->setClearCacheBtnEnabled(false);
    PPathManager::getInstance()->cleanCache();
}

void NavWidget::onClearCacheFinished() {
    RUV_LOG_INFO(QStringLiteral("clear cache finished"));
    if (m_menu) m_menu->setClearCacheBtnEnabled(true);
}

RoundCornerMark* NavWidget::ensureCourseMark() {
    if (!m_courseMark) {
        m_courseMark = new RoundCornerMark(7, 7, this);
        m_courseMark->setColor(QColor(RORirode::getStyleColor(QString::fromLatin1(kMarkColor))));
        m_courseMark->hide();
        connect(m_courseMark, &ClickableLabel::clicked, this, &NavWidget::onCourseMarkClicked);
    }
    return m_courseMark;
}

RoundCornerMark* NavWidget::ensureDeviceMark() {
    if (!m_deviceMark) {
        m_deviceMark = new RoundCornerMark(-1, -1, this);
        m_deviceMark->setColor(QColor(RORirode::getStyleColor(QString::fromLatin1(kMarkColor))));
        m_deviceMark->setFixedSize(6, 6);
        m_deviceMark->hide();
    }
    return m_deviceMark;
}

void NavWidget::onCourseCornerNeedChanged(int inc) {
    if (inc == 0) return;
    ensureCourseMark()->incrNumber(inc);
    update();
}

void NavWidget::onCourseCornerNeedReset(int count) {
    // The count itself starts over, not only what the badge shows: the next change counts from here.
    ensureCourseMark()->setNumber(count);
    update();
}

void NavWidget::onDeviceDetectedFlagChanged() {
    QLabel* mark = ensureDeviceMark();
    if (!mark) return;
    mark->setVisible(GlobalConfig::GetInstance().GetDevsDetectedFlag() != kAllDevicesChecked);
    update();
}

void NavWidget::SetUserAvatar() {
    m_avatarUrl = PLoginManager::getInstance()->getInfo().photo_url;
    const QString name = avatarFileName(m_avatarUrl);
    if (!name.isEmpty()) {
        const QString localPath = PPathManager::getInstance()->joinUserCachePath(name);
        if (QFileInfo::exists(localPath)) {
            setAvatarPath(localPath);
        } else {
            DownloadAvatar(m_avatarUrl);
        }
    }
    RUV_LOG_INFO(QStringLiteral("avatar_local_path_=%1").arg(RuvDebugString(m_avatarLocalPath)));
    m_avatar->SetImgPath(m_avatarLocalPath);
}

void NavWidget::DownloadAvatar(const QString& url) {
    const QString name = avatarFileName(url);
    if (name.isEmpty()) return;
    m_downloader->setCoverExisted(false);
    m_downloader->DownloadFile(url, PPathManager::getInstance()->joinUserCachePath(name));
}

void NavWidget::setAvatarPath(const QString& path) {
    RUV_LOG_INFO(QStringLiteral("avatarPath=%1").arg(RuvDebugString(path)));
    m_avatarLocalPath = path;
    setLoinAvatarInfo(path);
}

void NavWidget::setLoinAvatarInfo(const QString& path) {
    const QString key = avatarKeyOf(path);
    if (!key.isEmpty()) GlobalConfig::GetInstance().setAvatarInfo(key);
}

void NavWidget::OnDownloadAvatarSucceed(const QString& avatar_local_path) {
    RUV_LOG_INFO(QStringLiteral("avatar_local_path=%1").arg(RuvDebugString(avatar_local_path)));
    setAvatarPath(avatar_local_path);
    m_avatar->SetImgPath(avatar_local_path);
}

void NavWidget::OnDownloadAvatarFailed() { toast(Locale::Text("IDS_AVATAR_DOWNLOAD_FAILED")); }

void NavWidget::createUserSetting() {
    if (m_userSetting) return;
    m_userSetting = new UserSettingWidget(nullptr);
    connect(m_userSetting, &UserSettingWidget::nickNameUpdated, this, [this] {
        toast(Locale::Text("IDS_NICK_NAME_UPDATE_SUCCEED"));
        m_nameLabel->setText(PLoginManager::getInstance()->getInfo().nick_name);
    });
    connect(m_userSetting, &UserSettingWidget::updateNickNameFailed, this,
            [this] { toast(Locale::Text("IDS_NICK_NAME_NET_ERROR")); });
    connect(m_userSetting, &UserSettingWidget::avatarUpdated, this, [this](const QString& url, const QString& path) {
        toast(Locale::Text("IDS_AVATAR_UPDATE_SUCCEED"));
        RUV_LOG_INFO(QStringLiteral("path=%1").arg(RuvDebugString(path)) + QStringLiteral(",") +
                     QStringLiteral("url=%1").arg(RuvDebugString(url)));
        m_avatar->SetImgPath(path);
        DownloadAvatar(url);
    });
    connect(m_userSetting, &UserSettingWidget::updateAvatarFailed, this,
            [this] { toast(Locale::Text("IDS_AVATAR_UPDATE_NET_ERROR")); });
}

void NavWidget::ShowAvatarSettingDlg() {
    createUserSetting();
    if (m_userSetting->isVisible()) {
        m_userSetting->hide();
        return;
    }
    const QPoint point(m_avatar->x() + m_avatar->width() + kSettingGapX, kSettingY);
    m_userSetting->move(mapToGlobal(point));
    m_userSetting->hide();
    m_userSetting->show();
}

void NavWidget::placeMark(QLabel* mark, const QWidget* button) {
    if (!mark || mark->isHidden() || !button) return;
    mark->move(button->x() + kButtonLabelEnd + kMarkGap, button->y() + (button->height() - mark->height()) / 2);
}

void NavWidget::paintEvent(QPaintEvent* event) {
    placeMark(m_courseMark, m_buttons[NavSchedule]);
    placeMark(m_deviceMark, m_buttons[NavDev]);
    QFrame::paintEvent(event);
}

}  // namespace Lyn
