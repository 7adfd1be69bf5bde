#pragma once

#include <QStyledItemDelegate>

class QProgressBar;
class QPushButton;

namespace Lyn {

// Draws an upload row's progress bar and action button through hidden styled templates, and turns a
// press in the action cell into a retry or a removal.
class FileSystemUploadTableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kProgressColumn = 2;
    static constexpr int kOptionColumn = 5;

    explicit FileSystemUploadTableDelegate(QObject* parent = nullptr);
    ~FileSystemUploadTableDelegate() override;

    static QString getBtnText(int option);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void signalDeleteBtnClicked(int row);
    void signalRetryBtnClicked(int row);

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_button = nullptr;
};

}  // namespace Lyn
