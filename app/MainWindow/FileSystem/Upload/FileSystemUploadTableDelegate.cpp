/*
 * Paints the progress and action cells of the upload table straight through the application style,
 * with no live widget per row. Two widgets that are never shown lend the style their object names,
 * so style sheet rules written for those names apply to the drawing. Presses in the action cell
 * become row signals; the choice drawn and the choice acted on both come from the model's option
 * role, so they agree.
 */
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include "Base/Locale.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"

namespace Lyn {

FileSystemUploadTableDelegate::FileSystemUploadTableDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_bar(new QProgressBar), m_button(new QPushButton) {
    m_bar->setObjectName(QStringLiteral("FileSystemUploadTable_bar"));
    m_bar->setFixedSize(180, 6);
    m_button->setObjectName(QStringLiteral("FileSystemUploadTable_option"));
    m_button->setFlat(true);
    m_button->setFixedSize(24, 17);
}

// Both templates are created without a parent, so Qt's object tree does not free them; the
// delegate owns them.
FileSystemUploadTableDelegate::~FileSystemUploadTableDelegate() {
    delete m_bar;
    delete m_button;
}

QString FileSystemUploadTableDelegate::getBtnText(int option) {
    switch (option) {
    case FileSystemUploadTableModel::Finished: return Locale::Text("IDS_COMPLETE");
    case FileSystemUploadTableModel::Delete: return Locale::Text("IDS_DELETE");
    case FileSystemUploadTableModel::Retry: return Locale::Text("IDS_RETRY");
    default: return QString();
    }
}

void FileSystemUploadTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // The base draws background, selection and text first, so the bar or button lands on top.
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.isValid() || !index.model()) return;
    const QRect cell = option.rect;
    if (index.column() == kProgressColumn) {
        QStyleOptionProgressBar bar;
        bar.state = QStyle::State_Enabled;
        bar.minimum = 0;
        bar.maximum = 100;
        // Clamped to the bar's range: 130 draws as 100, and a cell without a value converts to 0.
        bar.progress = qBound(0, index.data(Qt::UserRole).toInt(), 100);
        bar.textVisible = false;
        // QRect built from two points includes both corners, so this is 140 by 6 pixels, starting
        // 19 below the cell's top.
        bar.rect = QRect(QPoint(cell.left(), cell.top() + 19), QPoint(cell.left() + 139, cell.top() + 24));
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, m_bar);
    } else if (index.column() == kOptionColumn) {
        const int choice = index.data(FileSystemUploadTableModel::kOptionRole).toInt();
        QStyleOptionButton button;
        button.text = getBtnText(choice);
        button.features = QStyleOptionButton::Flat;
        // A finished row's button is drawn without the enabled or hover state, matching
        // editorEvent, which emits nothing for it.
        button.state = choice == FileSystemUploadTableModel::Finished
                           ? QStyle::State_None
                           : (QStyle::State_Enabled | (option.state & QStyle::State_MouseOver));
        button.rect = QRect(QPoint(cell.left(), cell.top() + 15), QPoint(cell.left() + 23, cell.top() + 31));
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_button);
    }
}

bool FileSystemUploadTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The whole cell reacts, not just the smaller button rectangle drawn in it.
    if (event->type() == QEvent::MouseButtonPress && index.column() == kOptionColumn &&
        option.rect.contains(static_cast<QMouseEvent*>(event)->localPos().toPoint())) {
        const int choice = index.data(FileSystemUploadTableModel::kOptionRole).toInt();
        if (choice == FileSystemUploadTableModel::Retry) {
            // A slot may reset the model during the emit, so index is not used afterwards.
            emit signalRetryBtnClicked(index.row());
            return true;
        }
        if (choice == FileSystemUploadTableModel::Delete) {
            emit signalDeleteBtnClicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace Lyn
