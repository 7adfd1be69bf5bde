#include "PLogin/PLoginDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>

#include "Base/Locale.h"
#include "Base/SingleApplication.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "PLogin/MainWindowHooks.h"
#include "PLogin/PLoginManager.h"
#include "PLogin/PLoginWidget.h"

PLoginDialog::PLoginDialog(QWidget* parent) : Lyn::ShadowDlg(parent) {
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));
    setAttribute(Qt::WA_DeleteOnClose);
    SetEnterEnable(true);
    setWindowTitle(Lyn::Locale::Text("IDS_APP_NAME"));
    m_loginWidget = new PLoginWidget(this);
    auto* layout = new QHBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loginWidget);
    setObjectName(QStringLiteral("PLoginDialog"));
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(CloseBtn);
    contentFrame()->setLayout(layout);
    InitAppMsg();
    connect(m_loginWidget, &PLoginWidget::sigLoginSucc, this, &PLoginDialog::slotLoginSucc);
}

PLoginDialog::~PLoginDialog() = default;

void PLoginDialog::login() {
    // The remembered account arrives from the credential store a moment later; the page it asks for
    // is shown then.
    getRemebered(this, [this](const QString& account, const QString& password, int mode) {
        m_loginWidget->login(account, password, static_cast<Lyn::GlobalConfig::PasswordMode>(mode));
    });
}

void PLoginDialog::login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode) {
    m_loginWidget->login(account, password, mode);
}

void PLoginDialog::setOnLogout(const QString& reason) {
    getRemebered(this, [this, reason](const QString& account, const QString&, int) {
        m_loginWidget->setOnLogout(account, reason);
    });
}

void PLoginDialog::getRemebered(QObject* receiver, PLoginWidget::RememberedCallback done) {
    PLoginWidget::getRemebered(receiver, std::move(done));
}

void PLoginDialog::remeberAccount(const QString& account) {
    Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(account, QByteArray(), Lyn::GlobalConfig::PasswordNone);
}

void PLoginDialog::InitAppMsg() {
    if (Lyn::SingleApplication* guard = Lyn::SingleApplication::GetSingleApp()) {
        connect(guard, &Lyn::SingleApplication::messageAvailable, this, &PLoginDialog::slotAppMessage,
                Qt::UniqueConnection);
    }
}

void PLoginDialog::slotAppMessage(const QString& message) {
    if (message != QLatin1String(Lyn::APP_SHOW_MSG)) return;
    if (isMinimized()) {
        showNormal();
        return;
    }
    show();
    activateWindow();
}

void PLoginDialog::slotLoginSucc() {
    close();
    showMainWindow();
}

void PLoginDialog::showMainWindow() {
    if (Lyn::MainWindowHooks::MainWindow) {
        if (QWidget* mainWindow = Lyn::MainWindowHooks::MainWindow()) {
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
            mainWindow->show();
            mainWindow->activateWindow();
        }
    } else {
        RUV_LOG_INFO(QStringLiteral("login done") + QStringLiteral(":") +
                     QStringLiteral("uid=%1").arg(RuvDebugString(PLoginManager::getInstance()->getInfo().uid)));
        QCoreApplication::exit(0);
    }
    close();
}

void PLoginDialog::CenterToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    RUV_LOG_INFO(QStringLiteral("size=%1").arg(RuvDebugString(parent->size())) + QStringLiteral(",") +
                 QStringLiteral("this->size()=%1").arg(RuvDebugString(size())));
    const int x = (parent->width() - width()) / 2;
    const int y = qMax((parent->height() - height()) / 2, kAboveCentre) - kAboveCentre;
    const QPoint point(x, y);
    const QPoint global = parent->mapToGlobal(point);
    RUV_LOG_INFO(QStringLiteral("point=%1").arg(RuvDebugString(point)) + QStringLiteral(",") +
                 QStringLiteral("gPoint=%1").arg(RuvDebugString(global)));
    move(global);
}
