/*
 * Supplies the file-specific parts of a row drag: what the floating frame shows, which rows may be
 * dragged, and what a drop does. The pressed index, the view and the frame pointer are state
 * shared with the base class. While the mouse moves, the frame's picture tells whether the row
 * below accepts the file; on release the paths are read from the model and a move request is sent.
 * The reply or network error of that request goes straight to the base class's dragDone or
 * dragFailed.
 */
#include "MainWindow/FileSystem/FileSystemTableDragDelegate.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QTableView>

#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"

namespace Lyn {

FileSystemTableDragDelegate::FileSystemDragDisplayWidget::FileSystemDragDisplayWidget(QWidget* parent)
    : QFrame(parent) {
    iconLabel = new QLabel(this);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("TableDragDisplayName"));
    // File names are shown as typed; with automatic format detection a name containing tags could
    // be rendered as rich text.
    nameLabel->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(iconLabel);
    layout->addWidget(nameLabel);
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.5);
    setGraphicsEffect(opacity);
    hide();
}

FileSystemTableDragDelegate::FileSystemTableDragDelegate(QTableView* view)
    : TableDragDelegate(view), m_httpHelper(new FileSystemHttpHelper(this)) {
    connect(m_httpHelper, &FileSystemHttpHelper::moveFileReply, this, &TableDragDelegate::dragDone);
    connect(m_httpHelper, &FileSystemHttpHelper::moveFileNetError, this, &TableDragDelegate::dragFailed);
}

FileSystemTableModel* FileSystemTableDragDelegate::fileModel() const {
    return m_view ? qobject_cast<FileSystemTableModel*>(m_view->model()) : nullptr;
}

FileSystemTableDragDelegate::FileSystemDragDisplayWidget* FileSystemTableDragDelegate::frame() const {
    // The nested frame class has no Q_OBJECT macro, so qobject_cast cannot be used on it.
    return dynamic_cast<FileSystemDragDisplayWidget*>(m_displayFrame);
}

void FileSystemTableDragDelegate::createDisplayFrame() {
    auto* display = new FileSystemDragDisplayWidget(m_view);
    m_displayFrame = display;
    connect(display, &QObject::destroyed, this, [this, display] {
        // The view owns the frame and may destroy it first. The comparison keeps a late signal
        // from an old frame from clearing the pointer to a newer one.
        if (m_displayFrame == display) m_displayFrame = nullptr;
    });
}

void FileSystemTableDragDelegate::setDisplayFrame() {
    FileSystemDragDisplayWidget* display = frame();
    if (!display) return;
    const QIcon icon = m_pressedIndex.data(FileSystemTableModel::FileIconRole).value<QIcon>();
    display->iconLabel->setFixedSize(iconSize());
    display->iconLabel->setPixmap(icon.pixmap(iconSize()));
    display->nameLabel->setText(m_pressedIndex.data(FileSystemTableModel::FileNameRole).toString());
    display->nameLabel->adjustSize();
    // The label is resized before the frame, because the frame's size follows from the length of
    // the new name.
    display->adjustSize();
}

void FileSystemTableDragDelegate::updateDisplayFrame(const QModelIndex& index) {
    FileSystemDragDisplayWidget* display = frame();
    // Off the rows the index is invalid and the last picture stays.
    if (!display || !index.isValid()) return;
    if (index.data(FileSystemTableModel::DropTargetRole).toBool()) {
        const QIcon icon = m_pressedIndex.data(FileSystemTableModel::FileIconRole).value<QIcon>();
        display->iconLabel->setPixmap(icon.pixmap(iconSize()));
    } else {
        display->iconLabel->setPixmap(QPixmap(QStringLiteral(":/Image/Content/Filesystem/icon_forbid.png"))
                                          .scaled(iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

bool FileSystemTableDragDelegate::isValidMove(const QPoint& pos) const {
    // The role is asked for in the name column on purpose: there it means "is a folder", while in
    // the tick column it means "is ticked", and a ticked file would pass for a folder.
    if (m_pressedIndex.sibling(m_pressedIndex.row(), FileSystemTableModel::NameColumn)
            .data(FileSystemTableModel::FolderOrTickRole)
            .toBool()) {
        return false;
    }
    return TableDragDelegate::isValidMove(pos);
}

QSize FileSystemTableDragDelegate::iconSize() const { return QSize(kIconSize, kIconSize); }

void FileSystemTableDragDelegate::onMouseRelease(QModelIndex target) {
    // Only a drag the user saw: a release a few pixels away from the press moves nothing.
    if (!m_displayFrame || !m_displayFrame->isVisible()) return;
    FileSystemTableModel* model = fileModel();
    if (!model) return;
    const FileItem* to = model->getFile(target.row());
    const FileItem* from = model->getFile(m_pressedIndex.row());
    // Only an own file dropped on an own folder goes on; getFile gives null for a row that is not
    // shown, which covers a release outside the rows.
    if (!to || !from || from == to || !to->isFolder() || from->isFolder() || to->isPublic() || from->isPublic()) {
        return;
    }
    // No separator is added, so a folder's filePath must end with a slash: "/docs/" and "a.pdf"
    // give "/docs/a.pdf".
    m_httpHelper->moveFile(from->filePath, to->filePath + from->fileName, from->isPublic(), to->isPublic());
}

bool FileSystemTableDragDelegate::canMove(const QModelIndex& index) const {
    return m_view && m_view->model() && !index.data(FileSystemTableModel::PublicRole).toBool();
}

}  // namespace Lyn
