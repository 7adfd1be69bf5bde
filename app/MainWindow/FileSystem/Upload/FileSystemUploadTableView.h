/*
 * Declares the view that ties the shared upload queue to the delegate drawing its rows.
 */
#pragma once

#include <QTableView>

namespace Lyn {

class FileSystemUploadTableDelegate;
class FileSystemUploadTableModel;

// The table of the process-wide upload queue.
class FileSystemUploadTableView : public QTableView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 50;

    explicit FileSystemUploadTableView(QWidget* parent = nullptr);
    FileSystemUploadTableDelegate* uploadDelegate() const { return m_delegate; }

private:
    // The process's queue, not owned here: setModel() takes no ownership.
    FileSystemUploadTableModel* m_model = nullptr;
    // A child of the view, so it goes with it.
    FileSystemUploadTableDelegate* m_delegate = nullptr;
};

}  // namespace Lyn
