#pragma once

#include <QFrame>
#include <QStringList>
#include <QVector>

namespace Lyn {

class FileItem;
class FileSystemHttpHelper;
class FileSystemOptionWidget;
class FileSystemTableView;
class FileSystemTraceWidget;
class FileSystemUploadWidget;
class UploadFileInfoItem;

// The cloud file page: option bar, trail and the folder's table; deletes, creates folders and hands
// chosen or dropped local files to the upload list.
class FileSystemWidget : public QFrame {
    Q_OBJECT

public:
    // Folder names: CJK ideographs, ASCII letters and digits.
    static const QString kFolderNamePattern;
    static constexpr int kMaskInset = 5;

    explicit FileSystemWidget(QWidget* parent = nullptr);

    void setTitle();
    void setInClass(int extraSpacing);
    void setViewColWidth(const QVector<int>& widths);
    void showUploadDlg(const QStringList& localPaths);

    FileSystemOptionWidget* optionWidget() const { return m_optionWidget; }
    FileSystemTraceWidget* traceWidget() const { return m_traceWidget; }
    FileSystemUploadWidget* uploadWidget() const { return m_uploadWidget; }
    FileSystemHttpHelper* httpHelper() const { return m_httpHelper; }

    // The hosts work with the table directly.
    FileSystemTableView* view = nullptr;

public slots:
    void slotCurrentDirChanged(const QString& curdir, bool bPublic);
    void slotUpload();
    void slotUploadFinished();
    void slotCreateNew(const QString& newDirName);
    void slotCreateNewBtnClicked();
    void slotDeleteSelectedFiles();
    void slotDeleteRow(int row);
    void slotSelectedCountChanged(int count);
    void slotFilterChanged(const QString& filter);
    void onModelFilterChanged(const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Target {
        QString path;
        bool folder = false;
        bool isPublic = false;
    };
    void initUI();
    QRect windowMask() const;
    void confirmDelete(const QVector<Target>& targets);
    void sendDeletes(const QVector<Target>& targets);
    void updateCreateState(const QString& filter);

    FileSystemOptionWidget* m_optionWidget = nullptr;
    FileSystemTraceWidget* m_traceWidget = nullptr;
    FileSystemHttpHelper* m_httpHelper = nullptr;
    FileSystemUploadWidget* m_uploadWidget = nullptr;
};

}  // namespace Lyn
