/*
 * Connects the option bar, the trail and the table of one cloud folder, and sends the user's
 * changes to the service. The table view holds the current folder: the trail asks it to load one,
 * and its currentDirChanged updates the trail and the option bar. Creating and deleting go through
 * m_httpHelper, and the list changes by refreshing from the view, never by editing rows here.
 * Chosen and dropped files go to m_uploadWidget, and the shared upload model's oneTaskFinished
 * brings the refresh. The option bar is made inoperable in public folders and while the user
 * filters.
 */
#include "MainWindow/FileSystem/FileSystemWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpErrorHandler.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/FileSystemOptionWidget.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemTraceWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadWidget.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

// One or more allowed characters are required, so "Unit1" fits while "Unit 1", "a/b" and an empty
// name do not. Excluding the slash matters because slotCreateNew appends the name to the current
// path as it stands.
const QString FileSystemWidget::kFolderNamePattern = QStringLiteral("^[\u4E00-\u9FA5A-Za-z0-9]+$");

// The helper is created before initUI runs, since initUI connects to its signals.
FileSystemWidget::FileSystemWidget(QWidget* parent) : QFrame(parent), m_httpHelper(new FileSystemHttpHelper(this)) {
    initUI();
}

void FileSystemWidget::initUI() {
    setObjectName(QStringLiteral("FileSystemWidget"));
    m_optionWidget = new FileSystemOptionWidget(this);
    m_traceWidget = new FileSystemTraceWidget(this);
    view = new FileSystemTableView(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_optionWidget);
    auto* trailRow = new QHBoxLayout;
    trailRow->setContentsMargins(0, 0, 0, 0);
    trailRow->addWidget(m_traceWidget, 1);
    column->addLayout(trailRow);
    column->addWidget(view);
    view->setMsgWidgetRect(QRect(345, 138, 200, 200));
    view->setElidedTextWidth(400);
    setAcceptDrops(true);

    connect(view, &FileSystemTableView::currentDirChanged, this, &FileSystemWidget::slotCurrentDirChanged);
    // After a reset no row counts as selected, so the trail goes back to the total and the delete
    // button to its state without a selection.
    connect(view, &FileSystemTableView::signalModelReset, m_traceWidget, [this] {
        m_traceWidget->setNoneSelected(view->itemCount());
        m_optionWidget->setDeleteBtnEnabledHidden(false);
    });
    connect(view, &FileSystemTableView::selectedCountChanged, this, &FileSystemWidget::slotSelectedCountChanged);
    connect(view, &FileSystemTableView::deleteKeyPressed, this, &FileSystemWidget::slotDeleteSelectedFiles);
    connect(view, &FileSystemTableView::deleteRowClicked, this, &FileSystemWidget::slotDeleteRow);
    connect(m_traceWidget, &FileSystemTraceWidget::pathChanged, view,
            [this](const QString& path) { view->updateWithNullFilter(path); });
    connect(PLoginManager::getInstance(), &PLoginManager::sigUpdateDefaultOrg, view, &FileSystemTableView::refresh);
    connect(m_optionWidget->refreshButton(), &QPushButton::clicked, view, &FileSystemTableView::refresh);
    connect(m_optionWidget->uploadButton(), &QPushButton::clicked, this, &FileSystemWidget::slotUpload);
    connect(m_optionWidget->createButton(), &QPushButton::clicked, this, &FileSystemWidget::slotCreateNewBtnClicked);
    connect(m_optionWidget->deleteButton(), &QPushButton::clicked, this, &FileSystemWidget::slotDeleteSelectedFiles);
    connect(m_optionWidget->searchBox(), &CustomEditBox::signal_textEdited, this, &FileSystemWidget::slotFilterChanged);
    // m_uploadWidget is created further down. The lambda reads the member at the click, so
    // connecting this early does no harm; capturing the pointer's value here would capture null.
    connect(m_optionWidget->uploadListButton(), &QPushButton::clicked, this, [this] { m_uploadWidget->show(); });
    // One generic lambda serves both delete replies, whose response types differ. It reports
    // errors and does not refresh: the list is reloaded once by deleteTaskFinished rather than
    // after each reply.
    auto report = [this](const auto& resp) {
        if (resp && resp->code != 0) HttpErrorHandler::handleError(resp->code, this, resp->msg);
    };
    connect(m_httpHelper, &FileSystemHttpHelper::delDirReply, this, report);
    connect(m_httpHelper, &FileSystemHttpHelper::delFileReply, this, report);
    connect(m_httpHelper, &FileSystemHttpHelper::deleteTaskFinished, view, &FileSystemTableView::refresh);
    // Creating a folder is a single request outside the delete count, so its reply has to refresh
    // the list itself.
    connect(m_httpHelper, &FileSystemHttpHelper::createDirReply, this,
            [this](QSharedPointer<FSCreateDirResponse> resp) {
                if (!resp) return;
                if (resp->code != 0) {
                    HttpErrorHandler::handleError(resp->code, this, resp->msg);
                } else {
                    view->refresh();
                }
            });
    // A request lost in transport would otherwise pass silently with a stale list.
    auto netFailure = [this](int, const QString&) {
        ToastWidget::Display(this, Locale::Text("IDS_NET_ERROR_PLEASE_RETRY"), HttpErrorHandler::kToastMs);
        view->refresh();
    };
    connect(m_httpHelper, &FileSystemHttpHelper::delDirNetError, this, netFailure);
    connect(m_httpHelper, &FileSystemHttpHelper::delFileNetError, this, netFailure);
    connect(m_httpHelper, &FileSystemHttpHelper::createDirNetError, this, netFailure);
    connect(FileSystemUploadTableModel::getModelInstance(), &FileSystemUploadTableModel::oneTaskFinished, this,
            &FileSystemWidget::slotUploadFinished);
    if (view->fileModel()) {
        connect(view->fileModel(), &FileSystemTableModel::filterChanged, this, &FileSystemWidget::onModelFilterChanged);
    }

    m_uploadWidget = new FileSystemUploadWidget(this);
    m_uploadWidget->hide();

    // The view may already have a folder, a filter and a public state from before the connections
    // above were made. No signal repeats them, so the first state is copied by hand.
    m_traceWidget->setPath(view->curPath());
    if (FileSystemTableModel* model = view->fileModel()) {
        m_optionWidget->searchBox()->SetCurrText(model->currentFilter());
        if (model->isCurrentDirPublic()) m_optionWidget->setInoperable();
    }
}

void FileSystemWidget::setTitle() { m_optionWidget->setTitle(); }

void FileSystemWidget::setInClass(int extraSpacing) { m_optionWidget->setInClass(extraSpacing); }

void FileSystemWidget::setViewColWidth(const QVector<int>& widths) {
    // Only columns 0 to 5 are set: widths beyond the sixth are ignored, and a shorter list leaves
    // the remaining columns as they are.
    for (int column = 0; column < widths.size() && column < 6; ++column) view->setColumnWidth(column, widths.at(column));
}

void FileSystemWidget::showUploadDlg(const QStringList& localPaths) {
    // The target folder and its public flag are read together at this moment, so changing folder
    // later does not redirect files already handed over.
    m_uploadWidget->addFiles(view->curPath(), localPaths, view->isCurPathPublic());
    m_uploadWidget->show();
}

QRect FileSystemWidget::windowMask() const {
    // Measured on the whole window, not on this page, because the dialogs cover the window. With
    // an inset of 5, a window of 1000 by 700 gives the rectangle at (5, 5) with size 990 by 690.
    const QRect r = window()->rect();
    return QRect(kMaskInset, kMaskInset, r.width() - 2 * kMaskInset, r.height() - 2 * kMaskInset);
}

void FileSystemWidget::slotCurrentDirChanged(const QString& curdir, bool bPublic) {
    m_traceWidget->setPath(curdir);
    if (bPublic) {
        m_optionWidget->setInoperable();
    } else {
        m_optionWidget->setOperable();
    }
    // The new folder starts with an empty search box, which is why the public flag alone decides
    // the state above, whereas updateCreateState looks at the filter too.
    m_optionWidget->clearFilterEdit();
}

void FileSystemWidget::slotUpload() {
    QString folder = GlobalConfig::GetInstance().GetUploadOpenOpenHistory();
    // Starts in the folder of the last upload, or in the documents folder when none is remembered.
    if (folder.isEmpty()) folder = PPathManager::getInstance()->getLocation(QStandardPaths::DocumentsLocation);
    auto* dialog = new QFileDialog(this, Locale::Text("IDS_CHOOSE_FILE"), folder);
    // The dialog is modal to its window but opened with show, so this slot returns at once and the
    // choice arrives later through filesSelected.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The dialog deletes itself on closing. The guarded pointer turns null then, so the handler
    // cannot read the directory of a dead dialog. Cancelling emits no filesSelected and leaves the
    // remembered folder unchanged.
    QPointer<QFileDialog> guard(dialog);
    connect(dialog, &QFileDialog::filesSelected, this, [this, guard](const QStringList& files) {
        if (!files.isEmpty()) showUploadDlg(files);
        if (guard) GlobalConfig::GetInstance().SetUploadOpenHistory(guard->directory().path());
    });
    dialog->show();
}

void FileSystemWidget::slotUploadFinished() { view->refresh(); }

void FileSystemWidget::slotCreateNew(const QString& newDirName) {
    const QString current = view->curPath();
    // An empty path means there is no folder to create in, and the request is dropped silently.
    // Otherwise the parts are joined without a separator, so the current path must end in "/":
    // "/docs/" and "Unit1" give "/docs/Unit1".
    if (current.isEmpty()) return;
    m_httpHelper->createDir(current + newDirName, view->isCurPathPublic());
}

void FileSystemWidget::slotCreateNewBtnClicked() {
    auto* dialog = new CustomInputDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->SetMaskRect(windowMask());
    dialog->setTitle(Locale::Text("IDS_CREATE_NEW_DIR"));
    // The validator is a child of the dialog and is destroyed with it.
    auto* validator = new QRegExpValidator(QRegExp(kFolderNamePattern, Qt::CaseSensitive), dialog);
    dialog->setValidator(validator);
    connect(dialog, &CustomInputDlg::ok, this, &FileSystemWidget::slotCreateNew);
    dialog->show();
}

void FileSystemWidget::confirmDelete(const QVector<Target>& targets) {
    // The question belongs to the window and can outlive this page, so the callback checks a
    // guarded pointer before using it. The targets are captured by value because the caller's
    // vector is gone by the time the user answers. Cancelling runs an empty function and sends
    // nothing.
    QPointer<FileSystemWidget> self(this);
    CustomMsgBox::InformationWithShow(
        window(), Locale::Text("IDS_TIP"), Locale::Text("IDS_DELETE_FILE_CONFIRM_TIP"),
        [self, targets] {
            if (self) self->sendDeletes(targets);
        },
        std::function<void()>(), CustomMsgBox::ConfirmAndCancel, QString(), QString(), windowMask());
}

void FileSystemWidget::sendDeletes(const QVector<Target>& targets) {
    // The size of the batch is stored before the first request goes out, so the helper has the
    // full number before any reply is handled. Folders and files have separate requests but share
    // this one count.
    m_httpHelper->deleteTaskCount = targets.size();
    for (const Target& target : targets) {
        if (target.folder) {
            m_httpHelper->delDir(target.path, target.isPublic);
        } else {
            m_httpHelper->delFile(target.path, target.isPublic);
        }
    }
}

void FileSystemWidget::slotDeleteSelectedFiles() {
    QVector<const FileItem*> items;
    view->getSelectedItems(items);
    if (items.isEmpty()) return;
    QVector<Target> targets;
    // Path, kind and public flag are copied out of the items, since the list may be refreshed
    // while the question is open and the item pointers must not be kept that long.
    for (const FileItem* item : qAsConst(items)) targets.append({item->filePath, item->isFolder(), item->isPublic()});
    confirmDelete(targets);
}

void FileSystemWidget::slotDeleteRow(int row) {
    // Acts on the clicked row alone, whatever is selected elsewhere. A row without an item ends
    // here, before any question is shown.
    const FileItem* item = view->getFile(row);
    if (!item) return;
    confirmDelete({{item->filePath, item->isFolder(), item->isPublic()}});
}

void FileSystemWidget::slotSelectedCountChanged(int count) {
    // The same signal drives the button and the label: 3 enables deleting and shows the selected
    // count, while 0 disables it and shows the folder's total again.
    m_optionWidget->setDeleteBtnEnabledHidden(count > 0);
    if (count <= 0) {
        m_traceWidget->setNoneSelected(view->itemCount());
    } else {
        m_traceWidget->onSelectedCountChanged(count);
    }
}

void FileSystemWidget::updateCreateState(const QString& filter) {
    // Both conditions must be clear. In a private folder, typing "a" makes the bar inoperable and
    // emptying the box restores it; in a public folder, emptying the box changes nothing.
    if (!filter.isEmpty() || view->isCurPathPublic()) {
        m_optionWidget->setInoperable();
    } else {
        m_optionWidget->setOperable();
    }
}

void FileSystemWidget::slotFilterChanged(const QString& filter) {
    view->filter(filter);
    updateCreateState(filter);
}

void FileSystemWidget::onModelFilterChanged(const QString& text) { m_optionWidget->searchBox()->SetCurrText(text); }

void FileSystemWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers no drop unless the enter event was accepted. Web links use this format as well,
    // so dropEvent has to look at each URL again.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) event->acceptProposedAction();
}

void FileSystemWidget::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) {
            // The queue takes local files only; a dropped web link is not an upload.
            RUV_LOG_INFO(QStringLiteral("FileSystemWidget: dropped link that is not a local file ignored"));
            continue;
        }
        paths << url.toLocalFile();
    }
    // A drop without a single local file does not open the upload list; a mixed one uploads its
    // local files.
    if (!paths.isEmpty()) showUploadDlg(paths);
}

}  // namespace Lyn
