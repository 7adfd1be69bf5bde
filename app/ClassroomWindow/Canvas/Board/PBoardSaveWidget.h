#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "Common/ui/PUClickeWidget.h"

class PUIconButton;

namespace Lyn {
class PlainBoardView;
class UploadFileInfoItem;
}  // namespace Lyn

// The content of the board save dialog: a preview of the saved board and one button per target (the
// cloud file space, a board file on disk, a picture on disk).
class PBoardSaveWidget : public QWidget {
    Q_OBJECT

public:
    enum ButtonId : int { ButtonCloud = 0, ButtonLocal = 1, ButtonPicture = 2 };
    // Asks the user where to save: (parent, caption, proposed path, filter) -> the chosen path, empty
    // when cancelled. Qt's own dialog by default, so that every platform shows the same one.
    using SaveFileProvider = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    // The local time the names carry (tests set it; the current time by default).
    using Clock = std::function<QDateTime()>;

    explicit PBoardSaveWidget(QWidget* parent = nullptr);
    ~PBoardSaveWidget() override;

    void setDataFile(const QString& path);
    void setCourseName(const QString& name);
    void setBackgroundColor(const QColor& color);
    void initBtn(PUIconButton* button, ButtonId id, const QString& text, const QString& iconPath);
    QString getSaveFilePath(int id);

    void setSaveFileProvider(SaveFileProvider provider) { m_saveFileProvider = std::move(provider); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    Lyn::PlainBoardView* getView() const { return m_view; }
    const QStringList& getPendingCloudSaves() const { return m_pendingCloudSaves; }
    const QString& getLocalDefaultPath() const { return m_dataLocalDefalutPath; }
    // Deletes the cache copy handed over by setDataFile unless a cloud save still needs it.
    void discardDataFile();
    // The image the picture save writes: 1080 pixels wide, as tall as the content's proportions ask.
    QImage renderPicture();

signals:
    void sigSaveFinished(int id, bool ok);
    void sigNeedClose();

public slots:
    void onClicked(PUClickeWidget::ID id);
    void onOneTaskFinished(const Lyn::UploadFileInfoItem* item);
    void onUploadFailed(const Lyn::UploadFileInfoItem* item);

private:
    struct Form;
    void initUI();

    std::unique_ptr<Form> form;
    Lyn::PlainBoardView* m_view = nullptr;
    QString m_dataFilePath;
    QString m_dataLocalDefalutPath;
    QString m_courseName;
    QStringList m_pendingCloudSaves;
    QHash<QString, QString> m_cloudNetPaths;  // local path -> its cloud path, while pending
    QSet<QString> m_failedCloudSaves;         // pending, reported failed, its entry still in error
    SaveFileProvider m_saveFileProvider;
    Clock m_clock;
};
