#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/FileSystem/FSCDResponse.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"

namespace Lyn {

class FileSystemHttpHelper;
class FileSystemNotifier;

// The rows of one cloud folder, as every cloud file table shows them: listed through its own file
// service client, narrowed by a name filter, with the rows' ticks and the conversion and upload states
// the service pushes. GUI thread only.
class FileSystemTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TickColumn = 0, NameColumn, StatusColumn, StatusIconColumn, SizeColumn, TimeColumn, DeleteColumn };
    static constexpr int kColumnCount = 7;

    enum Role {
        FolderOrTickRole = Qt::UserRole,  // column 0: tick; column 1: folder
        NameElidedRole = Qt::UserRole + 1,
        TransStatusRole = Qt::UserRole + 2,
        UploadStatusRole = Qt::UserRole + 3,
        TransResultCodeRole = Qt::UserRole + 4,
        PublicRole = Qt::UserRole + 5,
        FileIconRole = Qt::UserRole + 200,
        FileNameRole = Qt::UserRole + 201,
        DropTargetRole = Qt::UserRole + 202,
    };

    static constexpr int kDefaultElidedTextWidth = 230;
    static constexpr int kNamePixelSize = 12;
    static constexpr int kIconSize = 22;
    // Leaves room for the icon the name cell draws at its left.
    static const QString kNamePrefix;

    explicit FileSystemTableModel(QObject* parent = nullptr);
    ~FileSystemTableModel() override;

    bool reset(const QString& path, bool isPublic);
    bool enterPath(const QString& path, bool isPublic);
    bool enterPath(const QModelIndex& index);

    FileItem* getFile(int row) const;
    void updateItem(FileItem* item);
    bool isCurrentDirPublic() const { return m_curDirPublic; }
    QString currentPath() const { return m_curPath; }
    QString currentFilter() const { return m_filterText; }
    void setElidedTextWidth(int width) { m_elidedTextWidth = width; }
    int operableItemCount() const;
    int getSelectedItemCount() const;
    void getSelectedItems(QVector<const FileItem*>& out) const;
    void onCheckAllStateChanged(int state);
    void setFilter(const QString& text);
    void clear();

    static QIcon getFileIconByType(FileItem::FILE_TYPE type, bool isPublic);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Row under the mouse, written by the file list view; -1 for none.
    int hoverRow = -1;

signals:
    void pathChanged(const QString& curPath, bool bPublic);
    void netError();
    void beginCdDir();
    void filterChanged(const QString& text);
    void filterResultEmpty();

private slots:
    void slotCdReply(QSharedPointer<Lyn::FSCDResponse> resp);
    void slotCDNetError(int code, const QString& msg);
    void slotFileStatusUpdated(const Lyn::FileStatusInfo& info);

private:
    void request(const QString& path, bool isPublic);
    void doFilter();
    bool isShownRow(int row) const { return row >= 0 && row < m_shownEntries.size(); }

    QString m_curPath;
    bool m_curDirPublic = false;
    QList<FileItem*> m_allEntries;
    QList<FileItem*> m_shownEntries;
    QString m_filterText;
    int m_elidedTextWidth = kDefaultElidedTextWidth;
    FileSystemHttpHelper* m_httpHelper = nullptr;
    FileSystemNotifier* m_notifier = nullptr;
    // The latest listing asked for: a slower reply for another folder must not replace it.
    QString m_requestedPath;
    bool m_requestedPublic = false;
};

// The one listing every cloud file table of the program shows.
class GlobalFileSystemModel : public FileSystemTableModel {
    Q_OBJECT

public:
    static GlobalFileSystemModel* getInstance();
    void cdRootPath();

private:
    GlobalFileSystemModel() = default;
};

}  // namespace Lyn
