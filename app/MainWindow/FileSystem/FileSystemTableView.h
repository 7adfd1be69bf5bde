/*
 * Declares a table whose navigation, selection and filter calls forward to the current file model
 * and do nothing or return empty values while there is none. Signals of the model and the row
 * delegate are passed on as signals of the view, so a surrounding window can connect once and keep
 * its connections when setModel() swaps the listing. The view's own slots answer the same signals
 * to keep the box, panel and animation in step.
 */
#pragma once

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QTableView>
#include <QVector>

namespace Lyn {

class FileItem;
class FileSystemTableDelegate;
class FileSystemTableDragDelegate;
class FileSystemTableHeaderView;
class FileSystemTableModel;
class FileSystemTableMsgWidget;
class FileSystemToolTip;
class NetStatusListener;

// The table of one cloud folder over the shared listing: navigation, the loading animation, the empty
// and failure panel, the hover mark, the tool tips, the tick-all box in step with the rows.
class FileSystemTableView : public QTableView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 42;
    static constexpr int kLoadingSize = 90;
    static constexpr int kToastMs = 3000;

    explicit FileSystemTableView(QWidget* parent = nullptr);
    ~FileSystemTableView() override;

    void setModel(QAbstractItemModel* model) override;

    void refresh();
    // Asks for a folder and does not repaint; an empty path means the private root. It hides the
    // update() overloads of the base classes, so a repaint through this type needs viewport() or a
    // qualified call.
    void update(const QString& path, bool isPublic);
    void enterRoot();
    void updateWithNullFilter(const QString& path);
    void setToUseGlobalModel();
    void filter(const QString& text);
    QString curPath() const;
    bool isCurPathPublic() const { return isCurrentDirPublic(); }
    bool isCurrentDirPublic() const;
    FileItem* getFile(int row) const;
    int itemCount() const;
    void getSelectedItems(QVector<const FileItem*>& out) const;
    void getSelectedFiles(QVector<const FileItem*>& out) const;
    void updateFile(FileItem* item);
    void setCheckColHidden(bool hidden);
    void setMsgWidgetRect(const QRect& rect);
    FileSystemTableMsgWidget* getMsgWidget();
    void setElidedTextWidth(int width);
    static bool isFileStatuIndex(const QModelIndex& index);
    void showTransFailedMsg(const QModelIndex& index);
    void ensureCursorIndexAt(const QPoint& p);
    bool handleKeyPressEvent(Qt::Key key);
    void showMsg(bool netError);
    void showLoadingView();

    FileSystemTableModel* fileModel() const { return m_model; }
    FileSystemTableHeaderView* fileHeader() const { return m_header; }
    FileSystemTableDelegate* rowDelegate() const { return m_delegate; }
    FileSystemToolTip* transTip() const { return m_tip; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    NetStatusListener* netListener() const { return m_netListener; }

signals:
    void currentDirChanged(const QString& curdir, bool bPublic);
    // Sent on each data change of the model, even when the count is the same as before.
    void selectedCountChanged(int count);
    void signalModelReset();
    void mouseMove(QPoint p);
    void deleteKeyPressed();
    void deleteRowClicked(int row);
    void rowClicked(const QModelIndex& index);

public slots:
    void slotCheckAll(int state);
    void slotShowToolTip(const QModelIndex& index);
    void slotDataChanged();
    void slotDoubleClickItem(const QModelIndex& index);
    void slotCurrentDirChanged();
    void slotNetError();
    void onPublicFileCheckBoxClicked();
    void slotShowEmptyMsg();
    // Hides the panel whatever the text is; the parameter only lets signals that carry a string
    // connect to it.
    void slotHideEmptyMsg(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hideLoading();
    void uncheckAll();

    // The same object as the base class's model(), cast to the file model; null when a model of
    // another type is set.
    FileSystemTableModel* m_model = nullptr;
    FileSystemTableHeaderView* m_header = nullptr;
    FileSystemTableDelegate* m_delegate = nullptr;
    // Has no parent and is deleted by the destructor, unlike the other widgets here, which belong
    // to the view.
    FileSystemToolTip* m_tip = nullptr;
    FileSystemTableMsgWidget* m_msgWidget = nullptr;
    NetStatusListener* m_netListener = nullptr;
    FileSystemTableDragDelegate* m_dragDelegate = nullptr;
    // The movie is a child of the label and goes with it; both pointers then turn null by
    // themselves, which the loading methods check before use.
    QPointer<QLabel> m_loadingLabel;
    QPointer<QMovie> m_loadingMovie;
};

}  // namespace Lyn
