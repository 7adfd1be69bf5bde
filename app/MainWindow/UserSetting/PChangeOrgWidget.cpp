/*
 * Offers the organisations of the logged-in user in a combo box and reports the chosen id. The
 * list is read once, in the constructor, so later changes to the login data do not show. Both
 * buttons only emit signals; closing is left to whoever holds the form.
 */
#include "MainWindow/UserSetting/PChangeOrgWidget.h"

#include <QIcon>
#include <QListView>

#include "Base/Locale.h"
#include "PLogin/PLoginManager.h"
#include "ui_PChangeOrgWidget.h"

PChangeOrgWidget::PChangeOrgWidget(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::PChangeOrgWidget>()) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_ui->labelOrgChangeTip->setText(Lyn::Locale::Text("IDS_CHANGE_TIP"));
    // These names replace the ones from setupUi; the two button names are those the nick name
    // dialog uses, so style rules by object name fit both.
    m_ui->comboBoxOrg->setObjectName(QStringLiteral("PComboBox"));
    m_ui->pushButtonCancel->setObjectName(QStringLiteral("CommonBtn2"));
    m_ui->pushButtonOK->setObjectName(QStringLiteral("CommonBtn1"));
    auto* listView = new QListView(m_ui->comboBoxOrg);
    listView->setObjectName(QStringLiteral("comboBoxListView"));
    m_ui->comboBoxOrg->setView(listView);

    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    m_ui->comboBoxOrg->clear();
    for (const PLoginManager::OrgInfo& org : info.org_list) {
        m_ui->comboBoxOrg->addItem(QIcon(), org.org_name, org.org_id);
        // The row just added is the last one. OK reads the id back under this role, so the two
        // must match.
        m_ui->comboBoxOrg->setItemData(m_ui->comboBoxOrg->count() - 1, org.org_id, kOrgIdRole);
    }
    m_ui->comboBoxOrg->setCurrentText(info.org_name);
    // Nothing to switch to: OK would ask for organisation 0.
    m_ui->pushButtonOK->setEnabled(m_ui->comboBoxOrg->count() > 0);
    adjustSize();

    connect(m_ui->pushButtonOK, &QPushButton::clicked, this, [this] {
        // orgBox hands the box out, so it may have been emptied since the button was enabled.
        if (m_ui->comboBoxOrg->count() == 0) return;
        emit sigOK(m_ui->comboBoxOrg->currentData(kOrgIdRole).toInt());
    });
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &PChangeOrgWidget::sigNeedClose);
}

// Defined here because deleting m_ui needs the complete form type from the generated header.
PChangeOrgWidget::~PChangeOrgWidget() = default;

PComboBox* PChangeOrgWidget::orgBox() const { return m_ui->comboBoxOrg; }
QPushButton* PChangeOrgWidget::okButton() const { return m_ui->pushButtonOK; }
QPushButton* PChangeOrgWidget::cancelButton() const { return m_ui->pushButtonCancel; }
