#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include "MainWindow/FileSystem/FileSystemMovie.h"

class QAbstractItemView;
class QCheckBox;
class QPushButton;

namespace Lyn {

class FileSystemTableModel;

// Paints the cloud file rows: tick boxes, the converting animation or the failure mark, the delete
// button of the hovered row, the hover background; and turns presses on them into signals. The
// controls are drawn through the style with hidden template widgets, so the skin styles them.
class FileSystemTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kAnimationSize = 20;
    static constexpr int kAnimationCellHeight = 42;

    explicit FileSystemTableDelegate(QObject* parent = nullptr);
    ~FileSystemTableDelegate() override;

    void hideCheckBox() { m_showCheckBox = false; }
    bool isCheckBoxShown() const { return m_showCheckBox; }
    QRect getDeleteOptionBtnRect(const QModelIndex& index) const;
    FileSystemMovie* statusMovie() const { return m_statusMovie; }

    static QRect getCheckRect(const QRect& cell);
    static QRect getTransErrorIconRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void deleteRowClicked(int row);
    void rowClicked(const QModelIndex& index);
    void publicFileClicked();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    FileSystemTableModel* fileModel() const;
    void watchModel() const;
    void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintFileStatusIcon(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintOptions(QPainter* painter, const QModelIndex& index) const;
    void setStatusIconMovieLabel(const QModelIndex& index) const;
    void removeStatusCell(const QModelIndex& index) const;

    QCheckBox* m_checkBox = nullptr;
    QAbstractItemView* m_view = nullptr;
    QPushButton* m_transErrButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    bool m_showCheckBox = true;
    FileSystemMovie* m_statusMovie = nullptr;
    mutable QPointer<QAbstractItemModel> m_watchedModel;
};

}  // namespace Lyn
