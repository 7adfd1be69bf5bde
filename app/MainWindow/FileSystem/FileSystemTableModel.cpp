/*
 * Keeps the listing of one cloud folder and serves it to the view as a flat table. Entering a
 * folder only sends a request; the rows change when the reply arrives and matches the folder asked
 * for last. One list owns the entries and a second one holds the same pointers in the order and
 * selection the filter allows, so the two must be emptied together. Between listings, pushed
 * status updates are written into the entries and announced as data changes.
 */
#include "MainWindow/FileSystem/FileSystemTableModel.h"

#include <QBrush>
#include <algorithm>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpErrorHandler.h"
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"

namespace Lyn {

// Both the displayed name and the width test of NameElidedRole put this prefix in front, so they
// agree on when a name is cut.
const QString FileSystemTableModel::kNamePrefix = QStringLiteral("     ");

namespace {

QColor styleColor(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }

QFont nameFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(FileSystemTableModel::kNamePixelSize);
    return font;
}

QString folderOf(const QString& filePath) {
    QString dir = QFileInfo(filePath).path();
    // The slash makes the result comparable with m_curPath: "/docs/a.pdf" gives "/docs" and then
    // "/docs/", while "/a.pdf" gives "/", which stays.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

}  // namespace

FileSystemTableModel::FileSystemTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_httpHelper(new FileSystemHttpHelper(this)),
      m_notifier(new FileSystemNotifier(this)) {
    connect(m_httpHelper, &FileSystemHttpHelper::cdReply, this, &FileSystemTableModel::slotCdReply);
    connect(m_httpHelper, &FileSystemHttpHelper::cdNetError, this, &FileSystemTableModel::slotCDNetError);
    connect(m_notifier, &FileSystemNotifier::fileStatusUpdated, this, &FileSystemTableModel::slotFileStatusUpdated);
}

FileSystemTableModel::~FileSystemTableModel() { clear(); }

void FileSystemTableModel::request(const QString& path, bool isPublic) {
    // The target is noted before the request goes out, because slotCdReply compares each reply
    // with it. After "/a/" and then "/b/" are requested, a late listing of "/a/" no longer matches
    // and is dropped.
    m_requestedPath = path;
    m_requestedPublic = isPublic;
    emit beginCdDir();
    m_httpHelper->cd_pc(path, isPublic);
}

bool FileSystemTableModel::reset(const QString& path, bool isPublic) {
    // True means only that a request was sent; the rows stay until the reply comes.
    if (path.isEmpty()) return false;
    request(path, isPublic);
    return true;
}

bool FileSystemTableModel::enterPath(const QString& path, bool isPublic) {
    // The root is always the user's own space; the shared space is entered through its folders.
    return reset(path, path == QLatin1String("/") ? false : isPublic);
}

bool FileSystemTableModel::enterPath(const QModelIndex& index) {
    if (!index.isValid() || !isShownRow(index.row())) return false;
    const FileItem* item = m_shownEntries.at(index.row());
    if (!item->isFolder() || item->filePath.isEmpty()) return false;
    request(item->filePath, item->isPublic());
    return true;
}

FileItem* FileSystemTableModel::getFile(int row) const { return isShownRow(row) ? m_shownEntries.at(row) : nullptr; }

void FileSystemTableModel::updateItem(FileItem* item) {
    if (!item) return;
    beginResetModel();
    for (FileItem* entry : qAsConst(m_allEntries)) {
        if (entry->filePath == item->filePath) {
            // The shown list holds the same pointer, so a visible row changes with it. The filter
            // is not run again here.
            entry->clone(item);
            break;
        }
    }
    endResetModel();
}

int FileSystemTableModel::operableItemCount() const {
    // Counts the shown rows only, so entries the filter leaves out do not add to it;
    // getSelectedItemCount works the same way.
    return int(std::count_if(m_shownEntries.cbegin(), m_shownEntries.cend(),
                             [](const FileItem* item) { return !item->isPublic(); }));
}

int FileSystemTableModel::getSelectedItemCount() const {
    return int(std::count_if(m_shownEntries.cbegin(), m_shownEntries.cend(),
                             [](const FileItem* item) { return item->selected; }));
}

void FileSystemTableModel::getSelectedItems(QVector<const FileItem*>& out) const {
    for (const FileItem* item : m_shownEntries) {
        // Appends without emptying the list first. The pointers still belong to the model and are
        // dead once the next listing replaces the entries.
        if (item->selected) out.append(item);
    }
}

void FileSystemTableModel::onCheckAllStateChanged(int state) {
    for (int row = 0; row < m_shownEntries.size(); ++row) {
        const QModelIndex cell = index(row, TickColumn);
        if (cell.data(PublicRole).toBool()) continue;
        // Any state but 0 ticks, so a partly checked box counts as checked. Going through setData
        // announces each row that really changes.
        setData(cell, state != 0, FolderOrTickRole);
    }
}

void FileSystemTableModel::setFilter(const QString& text) {
    m_filterText = text;
    doFilter();
    emit filterChanged(text);
}

void FileSystemTableModel::clear() {
    // Only m_allEntries owns the items, so each is deleted once, and the shown list must be
    // emptied too or it would keep dangling pointers. No model signal is sent here: callers with a
    // view attached wrap this in a reset.
    qDeleteAll(m_allEntries);
    m_allEntries.clear();
    m_shownEntries.clear();
}

void FileSystemTableModel::doFilter() {
    beginResetModel();
    m_shownEntries.clear();
    if (m_filterText.isEmpty()) {
        m_shownEntries = m_allEntries;
    } else {
        for (FileItem* item : qAsConst(m_allEntries)) {
            // The match is case-sensitive and may lie anywhere in the name: "rep" finds
            // "report.pdf" but not "Report.pdf".
            if (item->fileName.contains(m_filterText, Qt::CaseSensitive)) m_shownEntries.append(item);
        }
        if (m_shownEntries.isEmpty()) emit filterResultEmpty();
    }
    endResetModel();
}

QIcon FileSystemTableModel::getFileIconByType(FileItem::FILE_TYPE type, bool isPublic) {
    static const QHash<int, QString> pictures = {
        {FileItem::DOCUMENT, QStringLiteral("icon_icloud_word.png")},
        {FileItem::PDF, QStringLiteral("icon_icloud_pdf.png")},
        {FileItem::PPT, QStringLiteral("icon_icloud_ppt.png")},
        {FileItem::VIDEO, QStringLiteral("icon_icloud_video.png")},
        {FileItem::AUDIO, QStringLiteral("icon_icloud_music.png")},
        {FileItem::PICTURE, QStringLiteral("icon_icloud_photo.png")},
        {FileItem::HTML, QStringLiteral("icon_icloud_html.png")},
        {FileItem::WB_DATA, QStringLiteral("icon_icloud_bs.png")},
    };
    QString name;
    if (type == FileItem::FOLDER) {
        name = isPublic ? QStringLiteral("icon_shared.png") : QStringLiteral("icon_icloud_folder.png");
    } else {
        // A type without an entry in the table gets the unknown-file picture.
        name = pictures.value(type, QStringLiteral("icon_icloud_unknownfile.png"));
    }
    // Scaled once per picture: every row of a large folder shares it.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const QPixmap picture(QStringLiteral(":/Image/Content/Filesystem/") + name);
        it = cache.insert(name, QIcon(picture.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio,
                                                     Qt::FastTransformation)));
    }
    return *it;
}

QModelIndex FileSystemTableModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || !isShownRow(row) || column < 0 || column >= kColumnCount) return QModelIndex();
    // The entry's address travels in the index as its internal pointer, so an index must not be
    // used after the entries are replaced.
    return createIndex(row, column, m_shownEntries.at(row));
}

QModelIndex FileSystemTableModel::parent(const QModelIndex&) const { return QModelIndex(); }

int FileSystemTableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children; answering 0 for a valid parent keeps the table flat.
    return parent.isValid() ? 0 : m_shownEntries.size();
}

int FileSystemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileSystemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !isShownRow(index.row())) return QVariant();
    const FileItem* item = m_shownEntries.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return QFontMetrics(nameFont()).elidedText(kNamePrefix + item->fileName, Qt::ElideMiddle,
                                                       m_elidedTextWidth);
        case StatusColumn: return item->getFileStatusString();
        case SizeColumn: return item->fileSizeText;
        case TimeColumn: return item->createTimeText;
        default: return QVariant();
        }
    case Qt::DecorationRole:
        return column == NameColumn ? QVariant(getFileIconByType(item->fileType, item->isPublic())) : QVariant();
    case Qt::BackgroundRole:
        if (index.row() == hoverRow || item->selected) return QBrush(styleColor("#EEF4FC"));
        return QVariant();
    case Qt::ForegroundRole:
        // Files of these two types are grey in every column, so this test comes before the colours
        // by column.
        if (!item->isFolder() && (item->fileType == FileItem::OTHER || item->fileType == FileItem::HTML)) {
            return styleColor("#C6CACF");
        }
        if (column == NameColumn) return styleColor("#2E3D4B");
        if (column == SizeColumn || column == TimeColumn) return styleColor("#7F899A");
        if (column == StatusColumn) {
            // The conversion state is tested before the upload state: with transStatus 3 and
            // uploadStatus 1 the text is red.
            if (item->transStatus == 1 || item->transStatus == 4) return styleColor("#1AA5FF");
            if (item->transStatus == 3) return styleColor("#FF4F4F");
            if (item->uploadStatus == 1) return styleColor("#1AA5FF");
        }
        return QVariant();
    case FolderOrTickRole:
        // One role has two meanings, chosen by column: ticked in the tick column, folder in the
        // name column. Callers must pick the column with care.
        if (column == TickColumn) return item->selected;
        if (column == NameColumn) return item->isFolder();
        return QVariant();
    case NameElidedRole:
        if (column != NameColumn) return QVariant();
        // A text exactly as wide as the limit is not cut: with a limit of 200 pixels, 200 gives
        // false and 201 gives true.
        return QFontMetrics(nameFont()).horizontalAdvance(kNamePrefix + item->fileName) > m_elidedTextWidth;
    case TransStatusRole: return item->transStatus;
    case UploadStatusRole: return item->uploadStatus;
    case TransResultCodeRole: return item->transResultCode();
    case PublicRole: return item->isPublic();
    case FileIconRole: return getFileIconByType(item->fileType, item->isPublic());
    case FileNameRole: return item->fileName;
    case DropTargetRole: return item->isFolder() && !item->isPublic();
    default: return QVariant();
    }
}

bool FileSystemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() > DeleteColumn || !isShownRow(index.row())) return false;
    FileItem* item = m_shownEntries.at(index.row());
    bool changed = false;
    // The tick is set whichever column the index has, and public rows are not refused here;
    // onCheckAllStateChanged and the delegate's editorEvent check for them before calling.
    if (role == FolderOrTickRole) {
        const bool tick = value.toBool();
        changed = item->selected != tick;
        item->selected = tick;
    } else if (index.column() == StatusColumn && (role == TransStatusRole || role == UploadStatusRole)) {
        quint32& status = role == TransStatusRole ? item->transStatus : item->uploadStatus;
        const quint32 next = quint32(value.toInt());
        changed = status != next;
        status = next;
    }
    // An unchanged value causes no signal and so no repaint, yet the method still returns true.
    // The empty role list tells the view that any role may have changed.
    if (changed) emit dataChanged(this->index(index.row(), 0), this->index(index.row(), DeleteColumn), {});
    return true;
}

QVariant FileSystemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role == Qt::DisplayRole) {
            switch (section) {
            case NameColumn: return Locale::Text("IDS_FILE_NAME");
            case SizeColumn: return Locale::Text("IDS_SIZE");
            case TimeColumn: return Locale::Text("IDS_CREATE_TIME");
            case TickColumn:
            case StatusColumn:
            case StatusIconColumn:
            // An empty title is returned on purpose, since the base class would show the section
            // number instead.
            case DeleteColumn: return QString();
            default: break;
            }
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void FileSystemTableModel::slotCdReply(QSharedPointer<Lyn::FSCDResponse> resp) {
    if (!resp) return;
    // A refused request leaves the old rows and path in place, unlike slotCDNetError, which
    // empties the table.
    if (resp->code != 0) {
        emit netError();
        HttpErrorHandler::handleError(resp->code, nullptr, QString());
        return;
    }
    // A reply without a directory cannot be compared, so it is accepted; its entries replace the
    // rows while the current path stays.
    if (!resp->cd_dir.isEmpty() && (resp->cd_dir != m_requestedPath || resp->publicFlag != m_requestedPublic)) {
        RUV_LOG_INFO(QStringLiteral("FileSystemTableModel: listing of an earlier folder dropped"));
        return;
    }
    beginResetModel();
    clear();
    if (!resp->cd_dir.isEmpty()) {
        m_curPath = resp->cd_dir;
        m_curDirPublic = resp->publicFlag;
        m_notifier->setCurrentNotifiedPath(resp->cd_dir);
    }
    // Folders are appended before files, and that is the order of the rows.
    for (const FSDirResponse& dir : qAsConst(resp->dirs)) m_allEntries.append(FileItem::createFileItem(dir));
    for (const FSFileResponse& file : qAsConst(resp->files)) m_allEntries.append(FileItem::createFileItem(file));
    m_shownEntries = m_allEntries;
    // A new folder starts unfiltered, and hosts that show the filter text learn it is gone.
    const bool hadFilter = !m_filterText.isEmpty();
    // The text is cleared directly, because setFilter would start another reset inside this one.
    m_filterText.clear();
    endResetModel();
    emit pathChanged(m_curPath, resp->publicFlag);
    if (hadFilter) emit filterChanged(QString());
}

void FileSystemTableModel::slotCDNetError(int code, const QString& msg) {
    Q_UNUSED(code)
    Q_UNUSED(msg)
    beginResetModel();
    // The rows go, but the current path and the filter text are kept.
    clear();
    endResetModel();
    emit netError();
}

void FileSystemTableModel::slotFileStatusUpdated(const Lyn::FileStatusInfo& info) {
    // A failure counts only for a file directly in the current folder; other states go on to the
    // search by path.
    if (info.trans_status == FileSystemNotifier::kTransFailed && folderOf(info.filepath) != m_curPath) return;
    FileItem* target = nullptr;
    // The search covers all entries, so a file the filter leaves out is up to date when it is
    // shown again.
    for (FileItem* entry : qAsConst(m_allEntries)) {
        if (entry->filePath == info.filepath) {
            target = entry;
            break;
        }
    }
    if (!target) return;
    target->transStatus = quint32(info.trans_status);
    target->uploadStatus = quint32(info.upload_status);
    target->setTransResultCode(info.trans_result_code);
    // With no shown rows the last index would be built from row -1 and be invalid. Otherwise the
    // whole table is announced, and the repaint lets the delegate add or remove its animation
    // cells.
    if (!m_shownEntries.isEmpty()) {
        emit dataChanged(index(0, 0), index(m_shownEntries.size() - 1, kColumnCount - 1), {});
    }
    RUV_LOG_INFO(QStringLiteral("update file status suc!"));
}

GlobalFileSystemModel* GlobalFileSystemModel::getInstance() {
    static GlobalFileSystemModel* instance = nullptr;
    // Created on first use and without a lock, so calls belong on one thread, the GUI thread.
    if (!instance) {
        instance = new GlobalFileSystemModel;
        // Gone with the application object, while the network and the push channel still exist.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return instance;
}

// The root belongs to the user's own space, hence the false flag; the listing arrives later
// through slotCdReply.
void GlobalFileSystemModel::cdRootPath() { reset(QStringLiteral("/"), false); }

}  // namespace Lyn
