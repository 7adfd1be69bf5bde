#include "Common/ui/PTInputTextWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFormWidth = 400;
constexpr int kFormHeight = 300;
constexpr int kSpacerWidth = 40;
constexpr int kSpacerHeight = 20;

}  // namespace

PTInputTextWidget::PTInputTextWidget(QWidget* parent) : QWidget(parent) {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("PTInputTextWidget"));
    resize(kFormWidth, kFormHeight);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    vertical->addWidget(m_textEdit);
    auto* horizontal = new QHBoxLayout();
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal->addItem(new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnRun = new QPushButton(this);
    m_btnRun->setObjectName(QStringLiteral("btnRun"));
    horizontal->addWidget(m_btnRun);
    vertical->addLayout(horizontal);
    setWindowTitle(QStringLiteral("Form"));
    m_btnRun->setText(QStringLiteral("PushButton"));
    QMetaObject::connectSlotsByName(this);
    m_btnRun->setText(QStringLiteral("Go"));
}

void PTInputTextWidget::on_btnRun_clicked() {
    const QString text = m_textEdit->toPlainText();
    if (!text.isEmpty()) emit sigRunTextChanged(text);
}
