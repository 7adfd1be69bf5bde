#include "PLogin/PLoginWidget.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

#include "Base/Locale.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "Common/core/PPinYinEngine.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/LoginVerifyData.h"
#include "Http/Login/PasswordEncoder.h"
#include "PLogin/PAccountLoginWidget.h"
#include "PLogin/PAutoLoginWidget.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PResetPasswordWidget.h"
#include "PLogin/PVerifyLoginWidget.h"
#include "update/PVersionInfo.h"

namespace {

bool isRememberablePhone(const QString& phone) {
    if (phone.isEmpty() || phone.size() > PLoginWidget::kMaxRememberedAccountDigits) return false;
    for (const QChar c : phone) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

QString runTimeLine(const char* stage, const QElapsedTimer& stopwatch) {
    return QString::fromLatin1(stage) + QStringLiteral(":") +
           QStringLiteral("run_msec=%1").arg(RuvDebugString(stopwatch.elapsed()));
}

}  // namespace

void PLoginWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PLoginWidget"));
    form->resize(377, 637);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalSpacerTop = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout->addItem(verticalSpacerTop, 0, 0, 1, 1);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    btnBack2Login = new QPushButton(form);
    btnBack2Login->setObjectName(QStringLiteral("btnBack2Login"));
    btnBack2Login->setFixedSize(24, 24);
    horizontalLayout->addWidget(btnBack2Login);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 1, 0, 1, 1);
    horizontalSpacerLogo = new QSpacerItem(360, 20, QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addItem(horizontalSpacerLogo, 2, 0, 1, 1);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelLogo = new QLabel(form);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    horizontalLayout_2->addWidget(labelLogo);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_2, 3, 0, 1, 1);
    stackedWidget = new QStackedWidget(form);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    autoLogin = new QWidget();
    autoLogin->setObjectName(QStringLiteral("autoLogin"));
    stackedWidget->addWidget(autoLogin);
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    stackedWidget->addWidget(page_2);
    gridLayout->addWidget(stackedWidget, 4, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0, 1, 1);
    labelVersion = new QLabel(form);
    labelVersion->setObjectName(QStringLiteral("labelVersion"));
    labelVersion->setFixedSize(375, 20);
    labelVersion->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(labelVersion, 6, 0, 1, 1);
    gridLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 7, 1, 1, 1);
    stackedWidget->setCurrentIndex(0);
}

PLoginWidget::PLoginWidget(QWidget* parent)
    : QWidget(parent), m_form(std::make_unique<Form>()), m_loginHelper(new Lyn::LoginHttpHelper(this)) {
    m_form->setupUi(this);
    setObjectName(QStringLiteral("PLoginWidget"));
    m_form->btnBack2Login->hide();
    m_form->btnBack2Login->setCursor(Qt::PointingHandCursor);
    m_form->verticalSpacerTop->changeSize(20, 30, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_form->horizontalSpacerLogo->changeSize(360, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_form->labelLogo->setFixedSize(80, 80);
    m_form->labelVersion->setText(QStringLiteral("    ") + PVersionInfo::getAppVerionInfo().baseVersionString());

    m_autoLogin = new PAutoLoginWidget(this);
    m_form->stackedWidget->addWidget(m_autoLogin);
    m_verifyLogin = new PVerifyLoginWidget(this);
    m_form->stackedWidget->addWidget(m_verifyLogin);
    m_accountLogin = new PAccountLoginWidget(this);
    m_form->stackedWidget->addWidget(m_accountLogin);
    m_resetPassword = new PResetPasswordWidget(this);
    m_form->stackedWidget->addWidget(m_resetPassword);

    connect(m_verifyLogin, &PVerifyLoginWidget::sigChange2AccLogin, this, &PLoginWidget::slotVerify2AccLogin);
    connect(m_accountLogin, &PAccountLoginWidget::sigChange2VerifyLogin, this, &PLoginWidget::slotAcc2VerifyLogin);
    connect(m_accountLogin, &PAccountLoginWidget::sigResetPwd, this, &PLoginWidget::slotResetPwd);
    connect(m_form->btnBack2Login, &QPushButton::clicked, this, &PLoginWidget::slotBack2AccLogin);
    connect(m_resetPassword, &PResetPasswordWidget::sigBack2Login, this, &PLoginWidget::slotReset2AccLogin);
    connect(m_autoLogin, &PAutoLoginWidget::sigAutoLoginSucc, this, &PLoginWidget::slotLoginDone);
    connect(m_autoLogin, &PAutoLoginWidget::sigAutoLoginFailed, this, &PLoginWidget::slotAutoLoginFailed);
    connect(m_accountLogin, &PAccountLoginWidget::sigLoginStart, this, &PLoginWidget::slotAccLogin);
    connect(m_verifyLogin, &PVerifyLoginWidget::sigLoginStart, this, &PLoginWidget::slotVerifyLogin);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_loginNetworkError, this, &PLoginWidget::slotLoginNetError);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_loginResponse, this, &PLoginWidget::slotLoginResponse);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_verifyCodeLoginResponse, this,
            &PLoginWidget::slotVerifyLoginResponse);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signal_verifyCodeLoginNetError, this,
            [this](int, const QString&) { slotVerifyLoginNetError(); });
}

PLoginWidget::~PLoginWidget() = default;

QStackedWidget* PLoginWidget::stackedWidget() const { return m_form->stackedWidget; }
QPushButton* PLoginWidget::backButton() const { return m_form->btnBack2Login; }
QLabel* PLoginWidget::logoLabel() const { return m_form->labelLogo; }
QLabel* PLoginWidget::versionLabel() const { return m_form->labelVersion; }

void PLoginWidget::showPage(QWidget* page) { m_form->stackedWidget->setCurrentWidget(page); }

void PLoginWidget::toast(const QString& text) { Lyn::ToastWidget::Display(this, text, kToastMs); }

void PLoginWidget::login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode) {
    if (!account.isEmpty()) m_account = account;
    if (!account.isEmpty() && !password.isEmpty()) {
        showPage(m_autoLogin);
        PPathManager::getInstance()->setUserId(account);
        m_autoLogin->login(account, password, mode);
        return;
    }
    // The SMS-code page is the first login page a user sees; account login is behind its tab.
    m_verifyLogin->setAccount(m_account);
    showPage(m_verifyLogin);
}

void PLoginWidget::setOnLogout(const QString& account, const QString& reason) {
    if (!account.isEmpty()) {
        m_account = account;
        m_accountLogin->setAccount(account);
        m_verifyLogin->setAccount(account);
        // A logout forgets the password.
        Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(account, QByteArray(), Lyn::GlobalConfig::PasswordNone);
    }
    // Also without an account: a new login window must show a login page, not the empty placeholder.
    showPage(m_verifyLogin);
    m_form->btnBack2Login->hide();
    if (!reason.isEmpty()) toast(reason);
}

void PLoginWidget::setOnLogin() {
    setEnabled(false);
    m_verifyLogin->setOnLogin();
    m_accountLogin->setOnLogin();
    m_verifyLogin->setEnabled(false);
    m_accountLogin->setEnabled(false);
}

void PLoginWidget::releaseOnLogin() {
    setEnabled(true);
    m_verifyLogin->releaseOnLogin();
    m_accountLogin->releaseOnLogin();
    m_verifyLogin->setEnabled(true);
    m_accountLogin->setEnabled(true);
}

QString PLoginWidget::getAccount() const {
    QWidget* current = m_form->stackedWidget->currentWidget();
    if (current == m_accountLogin) return m_accountLogin->getAccount();
    if (current == m_verifyLogin) return m_verifyLogin->getAccount();
    return QString();
}

QString PLoginWidget::getPassword() const {
    QWidget* current = m_form->stackedWidget->currentWidget();
    if (current == m_accountLogin) return m_accountLogin->getPassword();
    if (current == m_verifyLogin) return m_verifyLogin->getPassword();
    return QString();
}

QString PLoginWidget::getErrMsg(int code, QString msg) const {
    return Lyn::HttpErrorCode::GetErrorCodeDetail(code, msg);
}

QString PLoginWidget::rememberedAccount(const QString& replyPhone, const QString& typed) {
    return isRememberablePhone(replyPhone) ? replyPhone : typed;
}

void PLoginWidget::rememberPwd(const QString& account, const QString& password) {
    if (account.isEmpty() || password.isEmpty()) return;
    Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(
        account, Lyn::PasswordEncoder::encrypt(account.toUtf8(), password.toUtf8()),
        Lyn::GlobalConfig::PasswordEncoded);
}

void PLoginWidget::remeberAccount(const QString& account) {
    Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(account, QByteArray(), Lyn::GlobalConfig::PasswordNone);
}

void PLoginWidget::getRemebered(QObject* receiver, RememberedCallback done) {
    Lyn::GlobalConfig::GetInstance().GetUserLoginInfo(
        receiver, [done = std::move(done)](const QString& account, const QByteArray& stored, int mode) {
            QByteArray bytes = stored;
            if (mode == Lyn::GlobalConfig::PasswordEncoded) {
                bytes = Lyn::PasswordEncoder::encrypt(account.toUtf8(), bytes);
            }
            const int zero = bytes.indexOf('\0');
            if (zero >= 0) bytes.truncate(zero);
            done(account, QString::fromUtf8(bytes), mode);
        });
}

void PLoginWidget::slotAccLogin() {
    const QString account = m_accountLogin->getAccount();
    PPathManager::getInstance()->setUserId(account);
    setOnLogin();
    // The typed password: populate hashes it.
    m_loginHelper->Login(Lyn::LoginData::populate(account, m_accountLogin->getPassword(), false));
}

void PLoginWidget::slotVerifyLogin() {
    const QString account = m_verifyLogin->getAccount();
    // The same rule as the fetch-code button: exactly eleven digits.
    if (!PLoginEditWidget::isMobileNumber(account)) {
        m_verifyLogin->setErrText(Lyn::Locale::Text("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"));
        return;
    }
    PPathManager::getInstance()->setUserId(account);
    setOnLogin();
    m_loginHelper->LoginWithVerifyCode(Lyn::LoginVerifyData::populate(account, m_verifyLogin->getPassword()));
}

void PLoginWidget::slotLoginResponse(const Lyn::LoginResponse& response) {
    if (response.code == 0) {
        // The number the service returned, not the typed text (unless the reply carries none).
        rememberPwd(rememberedAccount(response.phoneno, getAccount()), getPassword());
        loginDone(response);
        return;
    }
    releaseOnLogin();
    remeberAccount(getAccount());
    m_accountLogin->setErrText(getErrMsg(response.code, response.msg));
}

void PLoginWidget::slotVerifyLoginResponse(const Lyn::VerifyCodeLoginResponse& resp) {
    const QString account = rememberedAccount(resp.phoneno, m_verifyLogin->getAccount());
    if (resp.code == 0) {
        Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(account, resp.pwd.toUtf8(),
                                                          Lyn::GlobalConfig::PasswordDigest);
        loginDone(resp);
        return;
    }
    releaseOnLogin();
    Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(account, QByteArray(), Lyn::GlobalConfig::PasswordNone);
    m_verifyLogin->setErrText(getErrMsg(resp.code, resp.msg));
}

void PLoginWidget::slotLoginNetError(int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
                 QStringLiteral("msg=%1").arg(RuvDebugString(msg)));
    releaseOnLogin();
    m_accountLogin->setErrText(Lyn::Locale::Text("IDS_NET_ERROR"));
}

void PLoginWidget::slotVerifyLoginNetError() {
    m_verifyLogin->setErrText(Lyn::Locale::Text("IDS_MSG_CODE_LOGIN_NET_ERROR"));
    releaseOnLogin();
}

void PLoginWidget::slotLoginDone(const Lyn::LoginResponse& response) { loginDone(response); }

void PLoginWidget::loginDone(const Lyn::LoginResponse& response) {
    // Monotonic, so the second stage line never shows less than the first.
    QElapsedTimer stopwatch;
    stopwatch.start();
    PPinYinEngine::getInstance()->init(QString::fromLatin1(kPinyinTable));
    RUV_LOG_INFO(runTimeLine("RUN TIME:PPinYinEngine Init", stopwatch));
    // Once per run: after a first success a later call does nothing.
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    bridge->Init(PPathManager::getInstance()->getAppDataRootPath());
    if (!bridge->GetZoneFrameInterface()) {
        RUV_LOG_WARNING(QStringLiteral("no session facade: classes cannot be entered; the next sign-in tries again"));
    }
    RUV_LOG_INFO(runTimeLine("RUN TIME:ZoneFrameWrapper Init", stopwatch));
    setGlobalState(response);
    releaseOnLogin();
    emit sigLoginSucc();
}

void PLoginWidget::setGlobalState(const Lyn::LoginResponse& response) {
    Lyn::GlobalConfig& config = Lyn::GlobalConfig::GetInstance();
    config.setNickNameInfo(response.nick_name);
    if (Parlo::IZoneFrame* frame = Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface()) {
        frame->set_face_beauty_enabled(config.IsFaceBeautyEnabled());
        frame->set_face_mirror_enabled(config.IsFaceMirrorEnabled());
    }
    Lyn::Log::GetInstance().SetUserInfo(response.uid, response.phoneno, response.nick_name);
}

void PLoginWidget::slotVerify2AccLogin() {
    m_accountLogin->setAccount(m_verifyLogin->getAccount());
    showPage(m_accountLogin);
    m_form->btnBack2Login->hide();
}

void PLoginWidget::slotAcc2VerifyLogin() {
    m_verifyLogin->setAccount(m_accountLogin->getAccount());
    showPage(m_verifyLogin);
    m_form->btnBack2Login->hide();
}

void PLoginWidget::slotResetPwd(const QString&) {
    m_resetPassword->setAccount(m_accountLogin->getAccount());
    showPage(m_resetPassword);
    m_form->btnBack2Login->show();
}

void PLoginWidget::slotBack2AccLogin() {
    m_accountLogin->setAccount(m_resetPassword->getAccount());
    showPage(m_accountLogin);
    m_form->btnBack2Login->hide();
}

void PLoginWidget::slotReset2AccLogin(QString, bool succ) {
    slotBack2AccLogin();
    if (succ) toast(Lyn::Locale::Text("IDS_RESET_PASSWORD_SUCC"));
}

void PLoginWidget::slotAutoLoginFailed(const QString& details) {
    m_verifyLogin->setAccount(m_account);
    showPage(m_verifyLogin);
    toast(details);
}
