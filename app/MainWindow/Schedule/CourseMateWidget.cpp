/*
 * Keeps a single courseware picker dialog and turns a click in its file table into a toast or a
 * signal. The opener sets the owner course id; a clicked folder is handed back to the table, while
 * a usable file makes the dialog emit signal_fileSelected with that id and close. Closing clears
 * the id, so it has to be set again before the next choice. The three static methods share one
 * guarded pointer to the dialog.
 */
#include "MainWindow/Schedule/CourseMateWidget.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"

namespace Lyn {

namespace {

// Turns null by itself when a parent deletes the dialog, so CreateInstance then builds a new one
// and GetInstance returns null instead of a dangling pointer.
QPointer<CourseMateWidget> g_instance;

constexpr int kTransFailed = 3;
constexpr int kTransRequestPending = 4;

}  // namespace

CourseMateWidget* CourseMateWidget::CreateInstance(QWidget* parent) {
    // The parent counts only for the call that builds the dialog; while one exists the argument is
    // ignored.
    if (!g_instance) g_instance = new CourseMateWidget(parent);
    return g_instance;
}

void CourseMateWidget::DestroyInstance() {
    delete g_instance.data();
    g_instance.clear();
}

CourseMateWidget* CourseMateWidget::GetInstance() { return g_instance; }

CourseMateWidget::CourseMateWidget(QWidget* parent)
    : MaskLayerDlg(parent), m_titleBar(new CommonTitleBar(this)), m_filePage(new FileSystemWidget(this)) {
    setObjectName(QStringLiteral("CourseMateWidget"));
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(1);
    auto* column = new QVBoxLayout(contentFrame());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar->SetTitle(Locale::Text("IDS_CHOICE_MAIN_MATE"));
    m_filePage->setInClass(10);
    m_table = m_filePage->view;
    m_table->setCheckColHidden(true);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_table->setColumnWidth(1, 300);
    m_table->setColumnWidth(2, 80);
    m_table->setColumnWidth(5, 130);
    m_table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_table->setCursor(Qt::PointingHandCursor);
    m_table->setMsgWidgetRect(QRect(250, 100, 200, 200));
    column->addWidget(m_titleBar);
    column->addWidget(m_filePage);
    connect(m_table, &FileSystemTableView::rowClicked, this, &CourseMateWidget::slotFileSelected);
    connect(m_table, &FileSystemTableView::mouseMove, this, &CourseMateWidget::slotMouseMove);
    hide();
}

void CourseMateWidget::Refresh() { m_table->refresh(); }

void CourseMateWidget::showEvent(QShowEvent* event) {
    m_table->setElidedTextWidth(230);
    // The parent is not darkened: the masked dialog's own step is left out.
    MovableFramelessDlg::showEvent(event);
}

void CourseMateWidget::closeEvent(QCloseEvent* event) {
    m_ownerCourseId.clear();
    MaskLayerDlg::closeEvent(event);
}

void CourseMateWidget::refuse(const char* textId) { ToastWidget::Display(this, Locale::Text(textId), kToastMs); }

// The first check that fails picks the toast, so the order matters: an uploaded picture in state
// kTransFailed reports the failed transcoding, not the picture tip. A refusal leaves the dialog
// open for another choice.
void CourseMateWidget::slotFileSelected(const QModelIndex& index) {
    if (!index.isValid() || !index.model()) return;
    FileItem* file = m_table->getFile(index.row());
    if (!file) return;
    if (file->isFolder()) {
        m_table->update(file->filePath, file->isPublic());
        return;
    }
    if (file->isCannotOpenBeforeTranscoded()) return refuse("IDS_CONVERTING_OPEN_TIP");
    if (!file->isUploadSucceeded()) return refuse("IDS_COURSE_MATE_UPLOADING_ERROR");
    if (file->transStatus == kTransRequestPending) return refuse("IDS_TRANS_SERVICE_NOT_READY");
    if (file->transStatus == kTransFailed) return refuse("IDS_COURSE_MATE_TRANS_FAILED_ERROR");
    if (file->fileType == FileItem::PICTURE) return refuse("IDS_ADD_MAIN_CW_IMAGE_TIP");
    if (file->isCoursewareType()) {
        // Emitted before close(), because closeEvent clears m_ownerCourseId and the listeners
        // would otherwise get an empty id.
        emit signal_fileSelected(m_ownerCourseId, file->filePath, file->isPublic());
        close();
        return;
    }
    refuse("IDS_COURSE_MATE_NOT_CW_TYPE");
}

void CourseMateWidget::slotMouseMove(QPoint p) {
    auto* table = qobject_cast<FileSystemTableView*>(sender());
    if (!table) return;
    const QModelIndex index = table->indexAt(p);
    // Away from the rows indexAt gives an invalid index, whose column is -1, so the arrow is shown
    // there too.
    table->setCursor(index.column() == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace Lyn
