/*
 * Frames the save widget as a fixed-size window and decides what happens to the board's data file
 * when the window closes. The widget does the saving; its request to close marks the choice as
 * made, and closeEvent discards the file only without that mark. setDataFile clears the mark, so
 * it starts a new round when the dialog is used again.
 */
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveWidget.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CommonTitleBar.h"

PBoardSaveDialog::PBoardSaveDialog(QWidget* parent) : Lyn::ShadowDlg(parent) {
    setObjectName(QStringLiteral("PBoardSaveDialog"));
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(CloseBtn);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new Lyn::CommonTitleBar(nullptr);
    title->SetTitle(Lyn::Locale::Text("IDS_SAVE_BOARD_DATA"));
    layout->addWidget(title);
    // Created without a parent because installing the layout on the content frame hands ownership
    // to that frame.
    m_widget = new PBoardSaveWidget(nullptr);
    layout->addWidget(m_widget);
    contentFrame()->setLayout(layout);
    // Passed on independently of the window's visibility, since the result of a cloud save can
    // arrive after the window was closed.
    connect(m_widget, &PBoardSaveWidget::sigSaveFinished, this, &PBoardSaveDialog::sigSaveFinished);
    connect(m_widget, &PBoardSaveWidget::sigNeedClose, this, [this] {
        // Has to be set before close(), because closeEvent reads it during that call.
        m_saved = true;
        close();
    });
}

void PBoardSaveDialog::setDataFile(const QString& path) {
    m_saved = false;
    m_widget->setDataFile(path);
}

void PBoardSaveDialog::setCourseName(const QString& name) { m_widget->setCourseName(name); }

void PBoardSaveDialog::setBackgroundColor(const QColor& color) { m_widget->setBackgroundColor(color); }

void PBoardSaveDialog::onSaveFinished(int id, bool ok) {
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(id) + QStringLiteral(",") + QStringLiteral("ok=%1").arg(ok));
    close();
}

void PBoardSaveDialog::closeEvent(QCloseEvent* event) {
    // Dismissed without a choice: the cache copy of the board is of no further use.
    if (!m_saved) m_widget->discardDataFile();
    Lyn::ShadowDlg::closeEvent(event);
}

void PBoardSaveDialog::CenterToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // A parent of 1280 by 800 gives (315, 90): centred across, and 40 pixels above the middle. The
    // point is relative to the parent, so it is mapped to the screen before the move.
    const QPoint point((parent->width() - width()) / 2, (parent->height() - height()) / 2 - kAboveCentre);
    const QPoint gPoint = parent->mapToGlobal(point);
    RUV_LOG_INFO(QStringLiteral("size=%1").arg(RuvDebugString(parent->size())) + QStringLiteral(",") +
                 QStringLiteral("this->size()=%1").arg(RuvDebugString(size())));
    RUV_LOG_INFO(QStringLiteral("point=%1").arg(RuvDebugString(point)) + QStringLiteral(",") +
                 QStringLiteral("gPoint=%1").arg(RuvDebugString(gPoint)));
    move(gPoint);
}
