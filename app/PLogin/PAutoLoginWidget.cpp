/*
 * Logs in with an account and password handed to login(), showing the cached avatar and a progress
 * line meanwhile. The reply from m_loginHelper takes one of three ways: success is stored and
 * announced through a zero-length timer, a refusal is emitted as an error text, and a network
 * error stays on the page and offers Retry. Retry repeats the call with the remembered account,
 * password and mode, so login() has to store them on each run.
 */
#include "PLogin/PAutoLoginWidget.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/LottieView.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/RoundImgLabel.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"

namespace {

constexpr int kAvatarSize = 100;
// Half of kAvatarSize, which rounds the square picture into a circle.
constexpr int kAvatarRadius = 50;
constexpr int kAvatarSideSpacing = 40;
constexpr int kAnimationSize = 20;
constexpr int kStateSideSpacing = 150;
constexpr int kStateGap = 10;
// The state text's width: the short progress text, or the wider network error.
constexpr QSize kLoggingTextSize(42, 20);
constexpr QSize kNetErrorTextSize(84, 20);

}  // namespace

// Leaves the avatar and login state rows empty; the constructor fills them with widgets that need
// more set-up.
void PAutoLoginWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PAutoLoginWidget"));
    form->resize(375, 434);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->addItem(new QSpacerItem(20, 115, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayoutAvator = new QHBoxLayout();
    horizontalLayoutAvator->setObjectName(QStringLiteral("horizontalLayoutAvator"));
    horizontalLayoutAvator->setSpacing(6);
    verticalLayout->addLayout(horizontalLayoutAvator);
    verticalLayout->addItem(new QSpacerItem(13, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayoutLoginState = new QHBoxLayout();
    horizontalLayoutLoginState->setObjectName(QStringLiteral("horizontalLayoutLoginState"));
    horizontalLayoutLoginState->setSpacing(0);
    verticalLayout->addLayout(horizontalLayoutLoginState);
    verticalLayout->addItem(new QSpacerItem(20, 60, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonRetryBtn = new QPushButton(form);
    pushButtonRetryBtn->setObjectName(QStringLiteral("pushButtonRetryBtn"));
    pushButtonRetryBtn->setFixedSize(100, 32);
    horizontalLayout_2->addWidget(pushButtonRetryBtn);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

PAutoLoginWidget::PAutoLoginWidget(QWidget* parent) : QWidget(parent) {
    m_form.setupUi(this);

    m_avatar = new Lyn::RoundImgLabel(this);
    m_avatar->setRound(kAvatarRadius, kAvatarRadius);
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->drawBorder(QColor(RORirode::getStyleColor(QStringLiteral("#CCCCCC"))), 1);
    m_form.horizontalLayoutAvator->addSpacing(kAvatarSideSpacing);
    m_form.horizontalLayoutAvator->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_form.horizontalLayoutAvator->addSpacing(kAvatarSideSpacing);

    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("AutoLoginWindow_msg"));
    m_stateLabel->setProperty("state", QStringLiteral("logining"));
    m_stateLabel->setText(Lyn::Locale::Text("IDS_LOGINNING_V2"));
    m_stateLabel->setFixedSize(kLoggingTextSize);
    m_stateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Plays as soon as it is loaded and loops for as long as the login runs.
    m_animation = new Lyn::LottieView(QString::fromLatin1(kAnimation), Lyn::LottieView::AutoPlay, this);
    m_animation->setLoop(-1);
    m_animation->setFixedSize(kAnimationSize, kAnimationSize);

    m_form.horizontalLayoutLoginState->addSpacing(kStateSideSpacing);
    m_form.horizontalLayoutLoginState->addWidget(m_animation, 0, Qt::AlignCenter);
    m_form.horizontalLayoutLoginState->addSpacing(kStateGap);
    m_form.horizontalLayoutLoginState->addWidget(m_stateLabel, 0, Qt::AlignCenter);
    m_form.horizontalLayoutLoginState->addSpacing(kStateSideSpacing);

    QPushButton* retry = m_form.pushButtonRetryBtn;
    // Replaces the name given in setupUi, so styles and lookups must use this one.
    retry->setObjectName(QStringLiteral("CommonBtn1"));
    retry->setText(Lyn::Locale::Text("IDS_RETRY"));
    // The arguments refer to the very members that login() assigns; those become self-assignments
    // and leave the values unchanged.
    connect(retry, &QPushButton::clicked, this, [this] { login(m_account, m_password, m_mode); });
    retry->hide();

    m_closeDelayTimer = new QTimer(this);
    m_closeDelayTimer->setSingleShot(true);
    // Zero does not mean immediately: the timeout comes once control is back in the event loop,
    // after the reply handler has returned.
    m_closeDelayTimer->setInterval(0);
}

PAutoLoginWidget::~PAutoLoginWidget() = default;

// Entry point for the first attempt and for Retry. The state is set first, which hides Retry, so
// it cannot be clicked again while the new request runs.
void PAutoLoginWidget::login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode) {
    setOnState(Logining);
    m_account = account;
    m_password = password;
    m_mode = mode;
    setAvatar();
    // Created on the first call and reused by retries. The connections sit in the same branch
    // because repeating them on each retry would handle one reply several times. The timer's
    // timeout is connected here for the same reason.
    if (!m_loginHelper) {
        m_loginHelper = new Lyn::LoginHttpHelper(this);
        connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_loginResponse, this, &PAutoLoginWidget::slotLoginFinished);
        connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_loginNetworkError, this,
                &PAutoLoginWidget::slotLoginNetError);
        if (m_closeDelayTimer) {
            connect(m_closeDelayTimer, &QTimer::timeout, this, &PAutoLoginWidget::slotCloseDelayTimeout);
        }
    }
    // A digest (mode 2) goes out as it is; a password is hashed.
    m_loginHelper->Login(Lyn::LoginData::populate(account, password, mode == Lyn::GlobalConfig::PasswordDigest));
}

// The one place where m_state changes, keeping button, text and animation in step with it. The log
// line comes before the assignment so that it shows both the old and the new state.
void PAutoLoginWidget::setOnState(LoginState state) {
    RUV_LOG_INFO(QStringLiteral("m_status=%1").arg(RuvDebugString(static_cast<int>(m_state))) + QStringLiteral(",") +
                 QStringLiteral("state=%1").arg(RuvDebugString(static_cast<int>(state))));
    m_state = state;
    switch (state) {
        case Logining:
            m_form.pushButtonRetryBtn->hide();
            m_stateLabel->setText(Lyn::Locale::Text("IDS_LOGINNING_V2"));
            m_stateLabel->setFixedSize(kLoggingTextSize);
            m_animation->show();
            break;
        case NetError:
            m_form.pushButtonRetryBtn->show();
            m_stateLabel->setText(Lyn::Locale::Text("IDS_NET_ERROR_V2"));
            m_stateLabel->setFixedSize(kNetErrorTextSize);
            m_animation->hide();
            break;
        // Leaves the progress display as it is until the receiver of sigAutoLoginSucc moves on.
        case Done:
            break;
    }
}

void PAutoLoginWidget::setAvatar() {
    const QString key = Lyn::GlobalConfig::GetInstance().getAvatarInfo();
    QString path;
    // An empty key must skip the search: every file name contains the empty string, so the first
    // file in the folder would be taken as the avatar.
    if (!key.isEmpty()) path = findAvatarWithMd5(PPathManager::getInstance()->getUserCacheRootPath(), key);
    if (path.isEmpty()) path = QString::fromLatin1(kDefaultAvatar);
    m_avatar->SetImgPath(path);
}

// Returns the first file directly in dir whose name contains key, or an empty string. The listing
// is unsorted, so with several matches the choice depends on the file system. Case counts: "ab12"
// finds "ab12.png" but not "AB12.png".
QString PAutoLoginWidget::findAvatarWithMd5(const QString& dir, const QString& key) {
    const QDir folder(dir);
    // The empty path needs its own test, because QDir treats it as the current directory, which
    // would pass the exists() check.
    if (dir.isEmpty() || !folder.exists()) return QString();
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        if (file.fileName().contains(key, Qt::CaseSensitive)) return file.absoluteFilePath();
    }
    return QString();
}

// Runs for replies from the service; failed connections arrive in slotLoginNetError. A refusal
// does not show Retry: the text, built from code and message, goes to the listener, which decides
// what follows.
void PAutoLoginWidget::slotLoginFinished(const Lyn::LoginResponse& resp) {
    if (resp.code == 0) {
        onLoginDone(resp);
        return;
    }
    emit sigAutoLoginFailed(Lyn::HttpErrorCode::GetErrorCodeDetail(resp.code, resp.msg));
}

void PAutoLoginWidget::slotLoginNetError() { setOnState(NetError); }

void PAutoLoginWidget::onLoginDone(const Lyn::LoginResponse& response) {
    RUV_LOG_FUNC();
    // Starting the timer before the response is stored is fine only because the timeout waits for
    // the event loop: m_lastSuccess is set by the time slotCloseDelayTimeout reads it. Processing
    // events between these two lines would break that.
    if (m_closeDelayTimer) m_closeDelayTimer->start();
    m_lastSuccess = response;
}

void PAutoLoginWidget::slotCloseDelayTimeout() {
    setOnState(Done);
    // Emitted last, when the state is already Done and nothing in this method remains to be done
    // after the listeners have run.
    emit sigAutoLoginSucc(m_lastSuccess);
}
