/*
 * Wraps the user-list widget in a fixed-size shadowed dialog and works out where to place it.
 * Calls to enable operations or clear the list pass straight to the widget. Placement first
 * computes a spot relative to the parent, then converts it to screen coordinates and limits it to
 * the available screen area.
 */
#include "ClassroomWindow/UserList/PUserListDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>

#include "ClassroomWindow/UserList/PUserListWidget.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

PUserListDialog::PUserListDialog(QWidget* parent) : Lyn::ShadowDlg(parent) {
    m_widget = new PUserListWidget(nullptr);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    setObjectName(QStringLiteral("UserListView"));
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(CloseBtn);
    contentFrame()->setLayout(layout);
}

void PUserListDialog::SetOperationEnabled(bool enabled) { m_widget->SetOperationEnabled(enabled); }

void PUserListDialog::Clear() { m_widget->Clear(); }

// For a parent of 1420x830 and a dialog of 820x430, x is 600 / 2 = 300 and y is 400 / 2 - 40 =
// 160. A smaller parent gives negative results, which CenterToParent deals with.
QPoint PUserListDialog::centredPosition(const QSize& parentSize, const QSize& dialogSize) {
    const int x = (parentSize.width() - dialogSize.width()) / 2;
    const int y = (parentSize.height() - dialogSize.height()) / 2 - kAboveCentre;
    return {x, y};
}

void PUserListDialog::CenterToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QPoint local = centredPosition(parent->size(), size());
    QPoint global = parent->mapToGlobal(local);
    // A parent smaller than the dialog, or near a screen edge, must not push the dialog off the screen.
    if (QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        // The lower bound is applied last, so on a screen narrower than the dialog the left edge
        // stays visible. On an area starting at 0 and 1920 wide, x is at most 1100.
        global.setX(qMax(area.left(), qMin(global.x(), area.left() + area.width() - width())));
        global.setY(qMax(area.top(), qMin(global.y(), area.top() + area.height() - height())));
    }
    RUV_LOG_INFO(QStringLiteral("parent=%1x%2,dialog=%3x%4,local=%5,%6,global=%7,%8")
                     .arg(parent->width())
                     .arg(parent->height())
                     .arg(width())
                     .arg(height())
                     .arg(local.x())
                     .arg(local.y())
                     .arg(global.x())
                     .arg(global.y()));
    move(global);
}
