/*
 * Drives a folder table whose rows, path, filter and ticks live in the model, while the view asks
 * for folders and reacts to the answers. Navigation ends in the model's enterPath(), and the
 * result comes back as signals: beginCdDir starts the loading animation, pathChanged or netError
 * stops it and settles the message panel. After a failure a network listener is started whose
 * callback is refresh(). Ticks travel both ways: the header box writes to the rows, and
 * dataChanged brings the box back in step. The hovered row is stored in the model too, so views on
 * one model share it.
 */
#include "MainWindow/FileSystem/FileSystemTableView.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollBar>
#include <QToolTip>

#include "Base/Locale.h"
#include "Common/ui/PlainToolTip.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/NetStatusListener.h"
#include "MainWindow/FileSystem/FileSystemTableDelegate.h"
#include "MainWindow/FileSystem/FileSystemTableDragDelegate.h"
#include "MainWindow/FileSystem/FileSystemTableHeaderView.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"

namespace Lyn {

FileSystemTableView::FileSystemTableView(QWidget* parent) : QTableView(parent) {
    m_netListener = new NetStatusListener([this] { refresh(); }, this);
    m_dragDelegate = new FileSystemTableDragDelegate(this);
    // The model goes in before the header is configured below, because section resize modes can
    // only be set on columns the header already knows. Inside the constructor this call runs this
    // class's own setModel().
    setModel(GlobalFileSystemModel::getInstance());
    setObjectName(QStringLiteral("FileSystemTableView"));
    m_delegate = new FileSystemTableDelegate(this);
    setItemDelegate(m_delegate);
    m_header = new FileSystemTableHeaderView(this);
    setHorizontalHeader(m_header);
    // Narrow columns (the status mark, a hidden tick column) are 20 px, below the style's minimum.
    m_header->setMinimumSectionSize(20);

    // The index is the column number, and -1 skips StatusIconColumn, which gets its 20 px after
    // the loop. DeleteColumn is not in the list because it stretches over whatever width the fixed
    // columns leave.
    const int widths[] = {56, 400, 80, -1, 100, 150};
    for (int column = 0; column < 6; ++column) {
        if (widths[column] < 0) continue;
        setColumnWidth(column, widths[column]);
        m_header->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    setColumnWidth(FileSystemTableModel::StatusIconColumn, 20);
    m_header->setSectionResizeMode(FileSystemTableModel::DeleteColumn, QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);

    // Created without a parent because it is a window of its own that may reach beyond the table;
    // the destructor therefore has to delete it.
    m_tip = new FileSystemToolTip;
    m_tip->hide();
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setMouseTracking(true);

    connect(this, &QAbstractItemView::entered, this, &FileSystemTableView::slotShowToolTip);
    connect(this, &QAbstractItemView::doubleClicked, this, &FileSystemTableView::slotDoubleClickItem);
    connect(this, &FileSystemTableView::currentDirChanged, this, &FileSystemTableView::slotCurrentDirChanged);
    // Listens to clicked, which a setChecked() call does not emit. Connected to toggled instead,
    // uncheckAll() and slotDataChanged() would write their change of the box back into the ticks
    // of the rows.
    connect(m_header->checkAllBox, &QCheckBox::clicked, this, [this](bool checked) { slotCheckAll(checked ? 1 : 0); });
    // Scrolling moves rows under a mouse that stands still and sends no move event, so the hovered
    // row is worked out again from the global cursor position.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ensureCursorIndexAt(viewport()->mapFromGlobal(QCursor::pos())); });
    connect(m_delegate, &FileSystemTableDelegate::deleteRowClicked, this, &FileSystemTableView::deleteRowClicked);
    connect(m_delegate, &FileSystemTableDelegate::rowClicked, this, &FileSystemTableView::rowClicked);
    connect(m_delegate, &FileSystemTableDelegate::publicFileClicked, this,
            &FileSystemTableView::onPublicFileCheckBoxClicked);
    // A reply may arrive and still carry a refusal: code 0 reloads the folder to show the move,
    // another code goes to the error handler with the server's message, and a null reply is
    // ignored.
    connect(m_dragDelegate, &TableDragDelegate::dragDone, this, [this](QSharedPointer<FSCommonResponse> resp) {
        if (!resp) return;
        if (resp->code != 0) {
            HttpErrorHandler::handleError(resp->code, viewport(), resp->msg);
        } else {
            refresh();
        }
    });
    connect(m_dragDelegate, &TableDragDelegate::dragFailed, this,
            [this] { ToastWidget::Display(viewport(), Locale::Text("IDS_MOVE_FILE_NET_ERROR"), kToastMs); });
    // Drag and drop events of an item view arrive at its viewport, so the filter is installed
    // there and not on the view.
    viewport()->installEventFilter(m_dragDelegate);

    m_loadingLabel = new QLabel(this);
    m_loadingLabel->setFixedSize(kLoadingSize, kLoadingSize);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->move(width() / 2 - kLoadingSize / 2, height() / 2 - kLoadingSize / 2);
    m_loadingMovie = new QMovie(QStringLiteral(":/Image/Content/schedule/loading.gif"), QByteArray(), m_loadingLabel);
    m_loadingMovie->setScaledSize(m_loadingLabel->size());
    m_loadingLabel->setMovie(m_loadingMovie);
    m_loadingLabel->hide();
    m_loadingMovie->stop();
}

FileSystemTableView::~FileSystemTableView() { delete m_tip; }

// Swaps the listing and moves all signal connections over to it. Qt does not delete the selection
// model of a replaced model, so for a listing other than the global one it is deleted here, after
// the view has let go of it.
void FileSystemTableView::setModel(QAbstractItemModel* model) {
    if (m_model && m_model != GlobalFileSystemModel::getInstance()) {
        QItemSelectionModel* old = selectionModel();
        QTableView::setModel(nullptr);
        delete old;
    }
    // Cuts every connection from the old model to this view; otherwise a model that lives on, such
    // as the global one, would keep driving the panel and the loading animation.
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    // A model of another type leaves m_model null: the base class still shows it, while the file
    // methods of this view do nothing or return empty values.
    m_model = qobject_cast<FileSystemTableModel*>(model);
    QTableView::setModel(model);
    if (!m_model) return;
    connect(m_model, &QAbstractItemModel::modelReset, this, &FileSystemTableView::signalModelReset);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FileSystemTableView::slotDataChanged);
    connect(m_model, &FileSystemTableModel::pathChanged, this, &FileSystemTableView::currentDirChanged);
    connect(m_model, &FileSystemTableModel::netError, this, &FileSystemTableView::slotNetError);
    connect(m_model, &FileSystemTableModel::beginCdDir, this, &FileSystemTableView::showLoadingView);
    connect(m_model, &FileSystemTableModel::filterResultEmpty, this, &FileSystemTableView::slotShowEmptyMsg);
    connect(m_model, &FileSystemTableModel::filterChanged, this, &FileSystemTableView::slotShowEmptyMsg);
}

// Clears the header box only. The ticks of the rows stay as they are, since setChecked() does not
// emit the clicked signal that would pass the change on.
void FileSystemTableView::uncheckAll() {
    if (m_header) m_header->checkAllBox->setChecked(false);
}

// Lists the current folder again. While no folder has been entered the path is empty, and update()
// turns that into the private root.
void FileSystemTableView::refresh() {
    getMsgWidget()->hide();
    update(curPath(), isCurrentDirPublic());
    uncheckAll();
}

void FileSystemTableView::update(const QString& path, bool isPublic) {
    if (!m_model) return;
    if (path.isEmpty()) {
        m_model->enterPath(QStringLiteral("/"), false);
    } else {
        m_model->enterPath(path, isPublic);
    }
}

void FileSystemTableView::enterRoot() { update(QStringLiteral("/"), false); }

// Drops the filter before asking for the folder. The root is requested as private, while another
// path takes over the public flag of the folder shown now, so a path from the other area must go
// through update() instead.
void FileSystemTableView::updateWithNullFilter(const QString& path) {
    if (!m_model) return;
    m_model->setFilter(QString());
    update(path, path == QLatin1String("/") ? false : m_model->isCurrentDirPublic());
}

void FileSystemTableView::setToUseGlobalModel() {
    if (m_model != GlobalFileSystemModel::getInstance()) setModel(GlobalFileSystemModel::getInstance());
}

// Ticks are cleared before the rows are narrowed, with the same call the header box makes when it
// is unticked.
void FileSystemTableView::filter(const QString& text) {
    if (!m_model) return;
    m_model->onCheckAllStateChanged(0);
    m_model->setFilter(text);
}

QString FileSystemTableView::curPath() const { return m_model ? m_model->currentPath() : QString(); }
bool FileSystemTableView::isCurrentDirPublic() const { return m_model && m_model->isCurrentDirPublic(); }
FileItem* FileSystemTableView::getFile(int row) const { return m_model ? m_model->getFile(row) : nullptr; }
int FileSystemTableView::itemCount() const { return m_model ? m_model->rowCount() : 0; }

void FileSystemTableView::getSelectedItems(QVector<const FileItem*>& out) const {
    if (m_model) m_model->getSelectedItems(out);
}

// Appends to the caller's list without emptying it first, and leaves out ticked folders.
void FileSystemTableView::getSelectedFiles(QVector<const FileItem*>& out) const {
    QVector<const FileItem*> items;
    getSelectedItems(items);
    for (const FileItem* item : qAsConst(items)) {
        if (!item->isFolder()) out.append(item);
    }
}

void FileSystemTableView::updateFile(FileItem* item) {
    if (m_model) m_model->updateItem(item);
}

// Works in one direction: false changes nothing, so a view that has lost its tick boxes does not
// get them back here. The column stays as a 20 px margin, which keeps the column numbers valid.
void FileSystemTableView::setCheckColHidden(bool hidden) {
    if (!hidden) return;
    m_delegate->hideCheckBox();
    m_header->checkAllBox->hide();
    setColumnWidth(FileSystemTableModel::TickColumn, 20);
}

// The panel is built on first use and starts hidden, so other code must come through here and not
// read m_msgWidget, which may still be null.
FileSystemTableMsgWidget* FileSystemTableView::getMsgWidget() {
    if (!m_msgWidget) {
        m_msgWidget = new FileSystemTableMsgWidget(this);
        m_msgWidget->hide();
    }
    return m_msgWidget;
}

void FileSystemTableView::setMsgWidgetRect(const QRect& rect) { getMsgWidget()->setGeometry(rect); }

// Widths of 0 or less are ignored. The value is kept by the model, so it applies to each table
// that shows the same listing.
void FileSystemTableView::setElidedTextWidth(int width) {
    if (width > 0 && m_model) m_model->setElidedTextWidth(width);
}

bool FileSystemTableView::isFileStatuIndex(const QModelIndex& index) {
    return index.column() == FileSystemTableModel::StatusColumn || index.column() == FileSystemTableModel::StatusIconColumn;
}

void FileSystemTableView::showTransFailedMsg(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int code = index.data(FileSystemTableModel::TransResultCodeRole).toInt();
    const QString name = index.data(FileSystemTableModel::FileNameRole).toString();
    const QRect r = visualRect(index);
    const QPoint g = mapToGlobal(r.topLeft());
    // The bubble starts at the right edge of the cell and is raised by two row heights and 8 px:
    // with a cell 42 px high that is 2 * 42 + 8 = 92 px above its top.
    m_tip->move(g.x() + r.width(), g.y() - 2 * r.height() - 8);
    m_tip->setTextWithTransResult(code, name);
    m_tip->show();
}

// Expects viewport coordinates, as indexAt() and the button rectangle use them. It records the
// hovered row, or -1 beside the rows, and then sets the cursor and tips for the cell; only the
// delete button itself, not its whole cell, gets the hand.
void FileSystemTableView::ensureCursorIndexAt(const QPoint& p) {
    if (!m_model) return;
    const QModelIndex idx = indexAt(p);
    const int row = idx.isValid() ? idx.row() : -1;
    // The mark covers the whole row, the view repaints only the cell it tracks itself.
    if (row != m_model->hoverRow) viewport()->update();
    m_model->hoverRow = row;
    if (!idx.isValid()) return;
    if (!isFileStatuIndex(idx)) m_tip->hide();
    if (idx.column() == FileSystemTableModel::DeleteColumn) {
        if (m_delegate->getDeleteOptionBtnRect(idx).contains(p)) {
            setCursor(Qt::PointingHandCursor);
            QToolTip::showText(QCursor::pos(), Locale::Text("IDS_DELETE"));
        } else {
            QToolTip::hideText();
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    setCursor(Qt::ArrowCursor);
}

// Returns true for keys that are used up here, and keyPressEvent() passes the others to the base
// class. Enter counts as used even when it opens nothing, for example on a file; Delete only emits
// a signal and removes nothing itself.
bool FileSystemTableView::handleKeyPressEvent(Qt::Key key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
        // Whole rows are selected, so one selected row yields exactly 7 indexes, one per column;
        // with no selection the list is empty and the test fails before first() is reached.
        if (indexes.size() == FileSystemTableModel::kColumnCount && indexes.first().isValid()) {
            const FileItem* item = getFile(indexes.first().row());
            if (item && item->isFolder()) update(item->filePath, item->isPublic());
        }
        return true;
    }
    if (key == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return true;
    }
    return false;
}

// A network error is shown even over rows that are still listed; without one the panel depends on
// the row count alone. The panel is a sibling of the viewport and must be raised to lie above it.
void FileSystemTableView::showMsg(bool netError) {
    FileSystemTableMsgWidget* panel = getMsgWidget();
    if (netError) {
        panel->showNetErrorMsg();
        panel->show();
        panel->raise();
    } else if (itemCount() > 0) {
        panel->hide();
    } else {
        panel->showEmptyMsg();
        panel->show();
        panel->raise();
    }
}

void FileSystemTableView::hideLoading() {
    if (m_loadingLabel) m_loadingLabel->hide();
    if (m_loadingMovie) m_loadingMovie->stop();
}

void FileSystemTableView::showLoadingView() {
    if (!m_loadingLabel) return;
    // Centred anew on each call, because the table may have been resized since the constructor
    // placed the label.
    m_loadingLabel->move(viewport()->width() / 2 - kLoadingSize / 2, viewport()->height() / 2 - kLoadingSize / 2);
    m_loadingLabel->show();
    m_loadingLabel->raise();
    if (m_loadingMovie) m_loadingMovie->start();
}

void FileSystemTableView::slotCheckAll(int state) {
    if (m_model) m_model->onCheckAllStateChanged(state);
}

void FileSystemTableView::slotShowToolTip(const QModelIndex& index) {
    if (!index.isValid()) return;
    if (index.column() == FileSystemTableModel::NameColumn) {
        const FileItem* item = getFile(index.row());
        if (index.data(FileSystemTableModel::NameElidedRole).toBool() && item) {
            // A file's name is whatever its owner called it: shown as written, never as markup.
            QToolTip::showText(QCursor::pos(), plainToolTip(item->fileName));
            // Leaves before the hideText() at the end, which would take away the tip just shown. A
            // name that fits its column falls through to it and clears the tip of the former cell.
            return;
        }
    } else if (isFileStatuIndex(index)) {
        // State 3 is the one that brings up the failure bubble; another state hides a bubble left
        // over from a neighbouring row.
        if (index.data(FileSystemTableModel::TransStatusRole).toUInt() == 3) {
            showTransFailedMsg(index);
        } else if (m_tip->isVisible()) {
            m_tip->hide();
        }
    }
    QToolTip::hideText();
}

void FileSystemTableView::slotDataChanged() {
    if (!m_model) return;
    const int selected = m_model->getSelectedItemCount();
    const int operable = m_model->operableItemCount();
    QCheckBox* box = m_header->checkAllBox;
    // An empty or all-shared folder offers nothing to tick: the box stays clear.
    const bool all = selected == operable && operable > 0;
    if (all && !box->isChecked()) box->setChecked(true);
    if (!all && box->isChecked()) box->setChecked(false);
    emit selectedCountChanged(selected);
}

void FileSystemTableView::slotDoubleClickItem(const QModelIndex& index) {
    if (!m_model || index.column() == FileSystemTableModel::TickColumn) return;
    const FileItem* item = getFile(index.row());
    // The index belongs to the rows as filtered now, so the folder is entered first; clearing the
    // filter earlier could put another entry in that row. If enterPath() returns false, filter and
    // box stay untouched.
    if (item && item->isFolder() && m_model->enterPath(index)) {
        uncheckAll();
        m_model->setFilter(QString());
    }
}

// showMsg() counts the rows at this moment, so the model has to hold the new listing before it
// emits pathChanged.
void FileSystemTableView::slotCurrentDirChanged() {
    uncheckAll();
    verticalScrollBar()->setValue(0);
    showMsg(false);
    hideLoading();
}

void FileSystemTableView::slotNetError() {
    showMsg(true);
    hideLoading();
    // Starts the listener whose callback, set in the constructor, is refresh(); that call also
    // hides the error panel.
    m_netListener->listen();
}

void FileSystemTableView::onPublicFileCheckBoxClicked() {
    ToastWidget::Display(this, Locale::Text("IDS_PUBLIC_FILE_CANNOT_OPERATE"), kToastMs);
}

void FileSystemTableView::slotShowEmptyMsg() { showMsg(false); }

void FileSystemTableView::slotHideEmptyMsg(const QString&) { getMsgWidget()->hide(); }

// A right press ends here, so it neither changes the selection nor starts a drag.
void FileSystemTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void FileSystemTableView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->localPos().toPoint();
    // Runs before the base class, which may emit entered and so open a tip through
    // slotShowToolTip(); the hovered row is up to date by then.
    ensureCursorIndexAt(pos);
    QAbstractItemView::mouseMoveEvent(event);
    emit mouseMove(pos);
}

void FileSystemTableView::keyPressEvent(QKeyEvent* event) {
    if (handleKeyPressEvent(Qt::Key(event->key()))) {
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void FileSystemTableView::leaveEvent(QEvent*) {
    if (!m_model) return;
    const int old = m_model->hoverRow;
    // Reset before the repaint, so the cells are painted without the mark; the old row is kept
    // aside to know which cells to repaint.
    m_model->hoverRow = -1;
    if (old >= 0) {
        for (int column = FileSystemTableModel::kColumnCount - 1; column >= 0; --column) {
            // The class name is required: this class's update(path, isPublic) hides the base
            // overload that takes an index.
            QTableView::update(m_model->index(old, column));
        }
    }
    if (m_tip->isVisible()) m_tip->hide();
}

}  // namespace Lyn
