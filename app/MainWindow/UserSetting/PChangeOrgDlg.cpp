#include "MainWindow/UserSetting/PChangeOrgDlg.h"

#include <QFrame>
#include <QVBoxLayout>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "MainWindow/UserSetting/PChangeOrgWidget.h"

PChangeOrgDlg::PChangeOrgDlg(QWidget* parent) : Lyn::MaskLayerDlg(parent) {
    setObjectName(QStringLiteral("PChangeOrgDlg"));
    // Nothing refers to a closed switch dialog; a new one is built for every switch.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(0);
    auto* layout = new QVBoxLayout(m_contentFrame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built as its own popup; taken into the layout it becomes a plain part of the dialog.
    m_widget = new PChangeOrgWidget(nullptr);
    layout->addWidget(m_widget);
    connect(m_widget, &PChangeOrgWidget::sigOK, this, &PChangeOrgDlg::slotOK);
    connect(m_widget, &PChangeOrgWidget::sigNeedClose, this, &PChangeOrgDlg::close);
}

void PChangeOrgDlg::slotOK(int orgId) {
    emit sigOK(orgId);
    close();
}

void PChangeOrgDlg::CenterToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    RUV_LOG_INFO(QStringLiteral("size=%1").arg(RuvDebugString(parent->size())) + QStringLiteral(",") +
                 QStringLiteral("this->size()=%1").arg(RuvDebugString(size())));
    const QPoint point((parent->width() - width()) / 2, (parent->height() - height()) / 2 - kAboveCentre);
    const QPoint global = parent->mapToGlobal(point);
    RUV_LOG_INFO(QStringLiteral("point=%1").arg(RuvDebugString(point)) + QStringLiteral(",") +
                 QStringLiteral("gPoint=%1").arg(RuvDebugString(global)));
    move(global);
}
