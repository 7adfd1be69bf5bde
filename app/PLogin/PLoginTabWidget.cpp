#include "PLogin/PLoginTabWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

void PLoginTabWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PLoginTabWidget"));
    form->resize(375, 28);
    form->setMinimumHeight(28);
    form->setMaximumHeight(30);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->setSizePolicy(policy);
    form->setStyleSheet(QString());
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    labelCurrPage = new QLabel(form);
    labelCurrPage->setObjectName(QStringLiteral("labelCurrPage"));
    labelCurrPage->setFixedWidth(110);
    labelCurrPage->setMinimumHeight(26);
    labelCurrPage->setMaximumHeight(30);
    labelCurrPage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(labelCurrPage);
    horizontalSpacer = new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButtonlNextPage = new QPushButton(form);
    pushButtonlNextPage->setObjectName(QStringLiteral("pushButtonlNextPage"));
    pushButtonlNextPage->setFixedSize(84, 26);
    horizontalLayout->addWidget(pushButtonlNextPage);
    labelCurrPage->setText(QString());
    pushButtonlNextPage->setText(QString());
}

PLoginTabWidget::PLoginTabWidget(QWidget* parent) : QWidget(parent) {
    m_form.setupUi(this);
    setObjectName(QStringLiteral("PLoginTabWidget"));
    m_form.pushButtonlNextPage->hide();
    m_form.pushButtonlNextPage->setCursor(Qt::PointingHandCursor);
    connect(m_form.pushButtonlNextPage, &QPushButton::clicked, this, &PLoginTabWidget::sigChangeLoginTab);
}

PLoginTabWidget::~PLoginTabWidget() = default;

void PLoginTabWidget::setCurTabType(PLoginTabType type) {
    switch (type) {
        case PLoginTabVerify:
            m_form.labelCurrPage->setObjectName(QStringLiteral("PLoginTabWidgetVerify"));
            m_form.pushButtonlNextPage->setObjectName(QStringLiteral("PLoginTabWidgetVerifyNextBtn"));
            m_form.pushButtonlNextPage->show();
            break;
        case PLoginTabResetPwd:
            m_form.labelCurrPage->setObjectName(QStringLiteral("PLoginTabWidgetResetPwd"));
            break;
        case PLoginTabAccount:
        default:
            m_form.labelCurrPage->setObjectName(QStringLiteral("PLoginTabWidgetAccount"));
            m_form.pushButtonlNextPage->setObjectName(QStringLiteral("PLoginTabWidgetAccountNextBtn"));
            m_form.pushButtonlNextPage->show();
            break;
    }
}

QLabel* PLoginTabWidget::currentPageLabel() const { return m_form.labelCurrPage; }
QPushButton* PLoginTabWidget::nextPageButton() const { return m_form.pushButtonlNextPage; }
