/*
 * Draws the table's rows and turns mouse events into signals, reading row state from the model's
 * roles. A paint first makes sure the current model's reset signal is watched, then lets the base
 * class draw the cell and puts the tick box, failure mark or delete button on top. The running
 * animation is different: it is a real widget set into the cell, and each one is counted on the
 * shared movie, so adding and removing must stay paired. Hit tests in editorEvent use the same
 * rectangle helpers as the painting, so a control reacts where it is drawn.
 */
#include "MainWindow/FileSystem/FileSystemTableDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"

namespace Lyn {

namespace {

// Centre of a cell as the rows are laid out: the upper middle pixel of an even extent.
int centreY(const QRect& r) { return r.top() + r.height() / 2; }
int centreX(const QRect& r) { return r.left() + r.width() / 2; }

}  // namespace

// The three template widgets get no parent, so the destructor has to delete them; the movie is
// handed the delegate's parent and is not deleted there. A parent that is not an item view leaves
// m_view null, which is why the methods using it test it first.
FileSystemTableDelegate::FileSystemTableDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_checkBox(new QCheckBox),
      m_view(qobject_cast<QAbstractItemView*>(parent)),
      m_transErrButton(new QPushButton),
      m_deleteButton(new QPushButton) {
    m_checkBox->setFixedSize(12, 12);
    m_checkBox->setObjectName(QStringLiteral("CommonCheckBox"));
    m_transErrButton->setFixedSize(18, 18);
    m_transErrButton->setObjectName(QStringLiteral("FileSystemTableView_transErrIcon"));
    m_deleteButton->setFixedSize(18, 18);
    m_deleteButton->setObjectName(QStringLiteral("FileSystemTableView_optDelete"));
    m_statusMovie = new FileSystemMovie(QStringLiteral(":/Image/Content/Filesystem/file_transing.gif"),
                                        QByteArrayLiteral("gif"), parent);
    m_statusMovie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
}

FileSystemTableDelegate::~FileSystemTableDelegate() {
    delete m_checkBox;
    delete m_transErrButton;
    delete m_deleteButton;
}

FileSystemTableModel* FileSystemTableDelegate::fileModel() const {
    return m_view ? qobject_cast<FileSystemTableModel*>(m_view->model()) : nullptr;
}

// A reset takes every cell widget with it: the animation's count goes with them.
void FileSystemTableDelegate::watchModel() const {
    QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
    // Runs on every paint, since the view may be given its model after this delegate is built.
    // Leaving early for a known model keeps one connection per model instead of one per painted
    // cell.
    if (!model || model == m_watchedModel) return;
    if (m_watchedModel) disconnect(m_watchedModel, nullptr, this, nullptr);
    m_watchedModel = model;
    FileSystemMovie* movie = m_statusMovie;
    connect(model, &QAbstractItemModel::modelReset, this, [movie] { movie->resetRefCount(); });
}

QRect FileSystemTableDelegate::getCheckRect(const QRect& cell) {
    const int cy = centreY(cell);
    // Both corners are inclusive, so the box is 12 by 12 like its template widget. In a cell with
    // top 0 and height 42, cy is 21 and the box covers rows 15 to 26, with 15 pixels free above
    // and below.
    return QRect(QPoint(cell.left() + 20, cy - 6), QPoint(cell.left() + 31, cy + 5));
}

QRect FileSystemTableDelegate::getTransErrorIconRect(const QRect& cell) {
    const int cy = centreY(cell);
    // Inclusive corners again: right - 19 to right - 2 is 18 pixels, the size of the template
    // button.
    return QRect(QPoint(cell.right() - 19, cy - 9), QPoint(cell.right() - 2, cy + 8));
}

QRect FileSystemTableDelegate::getDeleteOptionBtnRect(const QModelIndex& index) const {
    // Public rows have no delete button. The empty rectangle contains no point, so the hit test in
    // editorEvent fails for them without a check of its own.
    if (!m_view || !index.isValid() || index.data(FileSystemTableModel::PublicRole).toBool()) return QRect();
    // The cell is looked up through the row's sibling, so an index from any column of the row
    // gives the same rectangle.
    const QRect cell = m_view->visualRect(index.sibling(index.row(), FileSystemTableModel::DeleteColumn));
    const int cx = centreX(cell);
    const int cy = centreY(cell);
    return QRect(QPoint(cx - 9, cy - 9), QPoint(cx + 8, cy + 8));
}

void FileSystemTableDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call must come first: it fills the background brush from the model's
    // BackgroundRole, which the hover colour then replaces.
    QStyledItemDelegate::initStyleOption(option, index);
    const FileSystemTableModel* model = fileModel();
    if (model && model->hoverRow != -1 && index.row() == model->hoverRow) {
        const QBrush hover(QColor(RORirode::getStyleColor(QStringLiteral("#EEEEEE"))));
        option->backgroundBrush = hover;
        // A selected row is filled with the highlight brush, so hovering would not show on it in
        // an active window if only the background were changed.
        option->palette.setBrush(QPalette::Active, QPalette::Highlight, hover);
    }
}

void FileSystemTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    watchModel();
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    // Without the focus flag the style draws no focus frame around the current cell.
    if (option.state & QStyle::State_HasFocus) copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    if (index.isValid()) {
        if (index.column() == FileSystemTableModel::StatusIconColumn) paintFileStatusIcon(painter, option, index);
        if (index.column() == FileSystemTableModel::TickColumn && m_showCheckBox) paintCheckBox(painter, option, index);
    }
    const FileSystemTableModel* model = fileModel();
    // This holds for each painted cell of the hovered row, whatever its column; paintOptions takes
    // its place from the row and not from the cell being painted.
    if (model && model->hoverRow != -1 && model->hoverRow == index.row() && !model->isCurrentDirPublic() &&
        !index.data(FileSystemTableModel::PublicRole).toBool()) {
        paintOptions(painter, index);
    }
}

void FileSystemTableDelegate::paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyleOptionButton box;
    box.rect = getCheckRect(option.rect);
    const bool ticked = index.sibling(index.row(), FileSystemTableModel::TickColumn)
                            .data(FileSystemTableModel::FolderOrTickRole)
                            .toBool();
    box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_checkBox);
}

void FileSystemTableDelegate::removeStatusCell(const QModelIndex& index) const {
    QWidget* cell = m_view ? m_view->indexWidget(index) : nullptr;
    // Painting calls this for each status cell that is not in progress, so the count may only drop
    // when a widget was really there.
    if (!cell) return;
    m_view->setIndexWidget(index, nullptr);  // deletes the cell
    m_statusMovie->decreaseRefCount();
}

void FileSystemTableDelegate::paintFileStatusIcon(QPainter* painter, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    const uint trans = index.data(FileSystemTableModel::TransStatusRole).toUInt();
    const uint upload = index.data(FileSystemTableModel::UploadStatusRole).toUInt();
    // Progress outranks failure: with trans 3 and upload 1 the animation stays and no failure mark
    // is drawn.
    if (trans == 1 || upload == 1) {
        setStatusIconMovieLabel(index);
        return;
    }
    // The animation widget would cover the painted mark, so it goes first when a row changes from
    // 1 to 3.
    removeStatusCell(index);
    if (trans == 3) {
        QStyleOptionButton button;
        button.rect = getTransErrorIconRect(option.rect);
        button.state = QStyle::State_Enabled;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_transErrButton);
    }
}

void FileSystemTableDelegate::setStatusIconMovieLabel(const QModelIndex& index) const {
    // An existing cell widget ends the call, so repeated paints neither stack widgets nor raise
    // the movie's count again.
    if (!index.isValid() || !m_view || m_view->indexWidget(index)) return;
    auto* cell = new QWidget(m_view);
    cell->setFixedSize(kAnimationSize, kAnimationCellHeight);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(cell);
    label->setFixedSize(kAnimationSize, kAnimationSize);
    label->setMovie(m_statusMovie);
    // Only the horizontal alignment is given, so the 20 pixel label is centred in the 42 pixel
    // cell, with 11 pixels above and below.
    layout->addWidget(label, 0, Qt::AlignLeft);
    m_statusMovie->increaseRefCount();
    // The view takes ownership of the cell here, and the label and layout go with it as its
    // children.
    m_view->setIndexWidget(index, cell);
}

void FileSystemTableDelegate::paintOptions(QPainter* painter, const QModelIndex& index) const {
    QStyleOptionButton button;
    button.rect = getDeleteOptionBtnRect(index);
    button.state = QStyle::State_Enabled;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_deleteButton);
}

bool FileSystemTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    const int column = index.column();
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        if (column == FileSystemTableModel::DeleteColumn && getDeleteOptionBtnRect(index).contains(pos)) {
            emit deleteRowClicked(index.row());
        } else if (column == FileSystemTableModel::TickColumn && getCheckRect(option.rect).contains(pos)) {
            // A public file cannot be ticked: the press is only reported, and the model stays as
            // it is.
            if (index.data(FileSystemTableModel::PublicRole).toBool()) {
                emit publicFileClicked();
            } else if (model) {
                const bool ticked = model->data(index, FileSystemTableModel::FolderOrTickRole).toBool();
                model->setData(index, !ticked, FileSystemTableModel::FolderOrTickRole);
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && column != FileSystemTableModel::TickColumn &&
               column != FileSystemTableModel::DeleteColumn) {
        emit rowClicked(index);
    }
    // The event goes on to the base class even after a signal was emitted, and its answer is the
    // one returned.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace Lyn
