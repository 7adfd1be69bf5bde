#pragma once

#include <QString>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAVMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"

namespace Lyn {

// The 256 x 144 cover of a video with its play button. The owner's cover is captured here, uploaded, and
// then reaches the room as the cover's address; everyone else downloads it into the cache.
class BoardVideoMediaObject : public BoardAVMediaObject, public IBoardUploadNotifier {
    Q_OBJECT

public:
    explicit BoardVideoMediaObject(BoardMultimediaLayer* layer);
    ~BoardVideoMediaObject() override;

    QString getIcon() const { return m_cloudIconPath; }
    QString getCloudIconPath() const { return m_cloudIconPath; }
    QString getTempIconPath() const { return m_tempIconPath; }

    // A cover address (http or https on the service's hosts); any other value is ignored, since only the
    // local capture names local cover files.
    void setIcon(const QString& value);
    // The cover file the local capture made.
    void setLocalIcon(const QString& file);
    QString getCacheIconPath() const;
    void downloadIconFile();
    bool generateIconCache();
    void setupSnapshotIcon(const QString& file);

    void updateLocalPicture(const QString& url) override;

signals:
    void snapshotted(const QString& icon);

private:
    QString m_tempIconPath;
    QString m_cloudIconPath;
};

}  // namespace Lyn
