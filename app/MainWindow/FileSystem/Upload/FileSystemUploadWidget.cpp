/*
 * Shows the upload queue in a fixed-size window and passes new files into it. The window holds no
 * list of its own: it adds files through the shared model, and the model's signals switch the
 * empty message and close the window once the uploads are done.
 */
#include "MainWindow/FileSystem/Upload/FileSystemUploadWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CommonTitleBar.h"
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableView.h"

namespace Lyn {

FileSystemUploadWidget::FileSystemUploadWidget(QWidget* parent)
    : ShadowDlg(parent), m_queue(FileSystemUploadTableModel::getModelInstance()) {
    setObjectName(QStringLiteral("FSUploadWidget"));
    setFixedSize(720, 490);
    SetDisplayBtns(1);

    m_titleBar = new CommonTitleBar(m_contentFrame);
    m_titleBar->SetTitle(Locale::Text("IDS_UPLOAD_LIST"));
    m_table = new FileSystemUploadTableView(m_contentFrame);
    auto* column = new QVBoxLayout(m_contentFrame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_table);
    column->addLayout(row);

    m_emptyMsg = new FileSystemTableMsgWidget(this);
    // Placed by hand, since it lies over the table outside the layout: 260 + 200 + 260 gives the
    // window's width of 720, so it is centred horizontally.
    m_emptyMsg->setGeometry(260, 170, 200, 200);
    m_emptyMsg->showEmptyMsg();
    // A window opened while uploads are under way shows them, not the empty message.
    m_emptyMsg->setVisible(m_queue->rowCount() < 1);
    // It overlaps the content frame, so it has to be on top to be seen.
    m_emptyMsg->raise();

    connect(m_queue, &FileSystemUploadTableModel::allTaskFinished, this, &FileSystemUploadWidget::slotAllTaskFinished);
    connect(m_queue, &FileSystemUploadTableModel::sigItemListChanged, this, &FileSystemUploadWidget::slotDataChanged);
}

void FileSystemUploadWidget::addFile(const QString& netFolder, const QString& localPath, bool isPublic) {
    m_queue->pushFront(netFolder, localPath, isPublic);
    m_emptyMsg->hide();
}

void FileSystemUploadWidget::addFiles(const QString& netFolder, const QStringList& localPaths, bool isPublic) {
    // Going through the virtual addFile lets an override see each path. The queue puts new entries
    // first, so the last path ends up above the earlier ones.
    for (const QString& path : localPaths) addFile(netFolder, path, isPublic);
}

void FileSystemUploadWidget::slotAllTaskFinished() { close(); }

// Removing the last row brings the message back.
void FileSystemUploadWidget::slotDataChanged(int num) { m_emptyMsg->setVisible(num < 1); }

}  // namespace Lyn
