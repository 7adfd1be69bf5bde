/*
 * Declares the window that takes files for upload and shows the shared queue. Its two slots are
 * driven by the queue's signals, not by the code that adds the files.
 */
#pragma once

#include <QStringList>

#include "Common/ui/ShadowDlg.h"

namespace Lyn {

class CommonTitleBar;
class FileSystemTableMsgWidget;
class FileSystemUploadTableModel;
class FileSystemUploadTableView;

// The upload list window: every upload of the process, with its progress and action.
class FileSystemUploadWidget : public ShadowDlg {
    Q_OBJECT

public:
    explicit FileSystemUploadWidget(QWidget* parent = nullptr);

    virtual void addFile(const QString& netFolder, const QString& localPath, bool isPublic);
    // Calls addFile once per path, in list order.
    virtual void addFiles(const QString& netFolder, const QStringList& localPaths, bool isPublic);

    FileSystemUploadTableView* table() const { return m_table; }
    FileSystemTableMsgWidget* emptyMessage() const { return m_emptyMsg; }
    CommonTitleBar* titleBar() const { return m_titleBar; }

public slots:
    void slotAllTaskFinished();
    void slotDataChanged(int num);

private:
    CommonTitleBar* m_titleBar = nullptr;
    FileSystemUploadTableView* m_table = nullptr;
    // The process's queue, which outlives this window; closing the window leaves the uploads in
    // it.
    FileSystemUploadTableModel* m_queue = nullptr;
    FileSystemTableMsgWidget* m_emptyMsg = nullptr;
};

}  // namespace Lyn
