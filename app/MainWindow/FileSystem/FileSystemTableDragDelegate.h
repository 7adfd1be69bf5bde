#pragma once

#include <QFrame>

#include "Common/ui/TableDragDelegate.h"

class QLabel;
class QTableView;

namespace Lyn {

class FileSystemHttpHelper;
class FileSystemTableModel;

// Moves a file onto a folder of the own space by dragging its row, through its own file service client.
class FileSystemTableDragDelegate : public TableDragDelegate {
    Q_OBJECT

public:
    static constexpr int kIconSize = 22;

    // The half-transparent frame following the mouse: the dragged file's icon and name.
    class FileSystemDragDisplayWidget : public QFrame {
    public:
        explicit FileSystemDragDisplayWidget(QWidget* parent);
        QLabel* iconLabel = nullptr;
        QLabel* nameLabel = nullptr;
    };

    explicit FileSystemTableDragDelegate(QTableView* view);

protected:
    void createDisplayFrame() override;
    void setDisplayFrame() override;
    void updateDisplayFrame(const QModelIndex& index) override;
    bool isValidMove(const QPoint& pos) const override;
    QSize iconSize() const override;
    void onMouseRelease(QModelIndex target) override;
    bool canMove(const QModelIndex& index) const override;

private:
    FileSystemTableModel* fileModel() const;
    FileSystemDragDisplayWidget* frame() const;

    FileSystemHttpHelper* m_httpHelper = nullptr;
};

}  // namespace Lyn
