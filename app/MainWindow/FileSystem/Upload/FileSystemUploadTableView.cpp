/*
 * Builds the upload list's table on the process-wide queue model. Rows are drawn by a delegate
 * that reports delete and retry clicks by row number, and the view passes those straight on to the
 * model, so it keeps no upload state itself.
 */
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableView.h"

#include <QHeaderView>
#include <QScrollBar>

#include "MainWindow/FileSystem/Upload/FileSystemUploadTableDelegate.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"

namespace Lyn {

FileSystemUploadTableView::FileSystemUploadTableView(QWidget* parent)
    : QTableView(parent), m_model(FileSystemUploadTableModel::getModelInstance()) {
    setObjectName(QStringLiteral("FileSystemUploadTableView"));
    setModel(m_model);
    m_delegate = new FileSystemUploadTableDelegate(this);
    setItemDelegate(m_delegate);
    // The widths follow the model's Column order, spacer to action, and add up to 708 against the
    // upload window's fixed 720. The horizontal scroll bar is off, so a column pushed past the
    // edge could not be scrolled to.
    const int widths[] = {30, 180, 160, 80, 194, 64};
    for (int column = 0; column < 6; ++column) {
        setColumnWidth(column, widths[column]);
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    horizontalHeader()->setMinimumSectionSize(20);
    setColumnWidth(0, 30);
    horizontalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    FileSystemUploadTableModel* queue = m_model;
    connect(m_delegate, &FileSystemUploadTableDelegate::signalDeleteBtnClicked, this,
            [queue](int row) { queue->remove(row); });
    connect(m_delegate, &FileSystemUploadTableDelegate::signalRetryBtnClicked, this,
            [queue](int row) { queue->retry(row); });
    // The newest entries sit at the top, so a reset list starts there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { verticalScrollBar()->setValue(0); });
}

}  // namespace Lyn
