/*
 * Serves media files to the board tests over the loopback service and answers picture uploads in
 * place of a real uploader. A snapshot signal or a picture handed in leads to a delayed answer,
 * which publishes the file, records its address and gives it to the board. The endpoints stay in a
 * list, and an address is served as long as that list lives.
 */
#include "BoardMediaTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"
#include "MediaFixtures.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"

namespace BoardMediaTest {

QString longClip() {
    static QTemporaryDir dir;
    static QString path;
    // Written once per run and then reused. A failed write leaves path empty, so the caller gets
    // an empty string and the next call tries again.
    if (path.isEmpty()) {
        SkyvaneServers::MediaFixtures::Clip clip;
        clip.size = QSize(320, 180);
        clip.frames = 12 * 25;
        const QString target = dir.filePath(QStringLiteral("long.mp4"));
        if (SkyvaneServers::MediaFixtures::writeClip(target, clip)) path = target;
    }
    return path;
}

SkyvaneServers::LoopbackHttpsServer& service() { return SkyvaneNetTest::NetTestEnvironment::instance()->service(); }

QString serve(std::vector<std::unique_ptr<SkyvaneServers::StaticFileEndpoint>>& served, const QByteArray& path,
              const QString& file) {
    auto endpoint = std::make_unique<SkyvaneServers::StaticFileEndpoint>(service(), path);
    endpoint->setContent(SkyvaneTest::readFile(file));
    // Read before the move below, which leaves endpoint null.
    const QString url = endpoint->url();
    served.push_back(std::move(endpoint));
    return url;
}

UploadStandIn::UploadStandIn(Lyn::BoardView* view) : m_view(view) {
    connect(view, &Lyn::BoardView::snapshotToBeUploaded, this, [this](int id, const QString& icon) {
        // The upload ends later, from the event loop.
        QTimer::singleShot(0, this, [this, id, icon] { answer(id, icon); });
    });
}

void UploadStandIn::uploadPicture(int id, const QString& file) {
    QTimer::singleShot(0, this, [this, id, file] { answer(id, file); });
}

void UploadStandIn::answer(int id, const QString& file) {
    // The id keeps uploads of equally named files at different paths.
    const QString name = QStringLiteral("/files/uploads/%1-%2").arg(id).arg(QFileInfo(file).fileName());
    const QString url = serve(m_served, name.toUtf8(), file);
    uploaded << url;
    m_view->updateLocalPicture(id, url);
}

Lyn::BoardMediaObject* mediaOf(Lyn::BoardScene* scene, quint16 objectId) {
    for (Lyn::BoardMediaObject* media : itemsOf<Lyn::BoardMediaObject>(scene)) {
        if (media->getObjectId() == objectId) return media;
    }
    return nullptr;
}

template <typename T>
QList<T*> itemsOf(Lyn::BoardScene* scene) {
    QList<T*> found;
    for (QGraphicsItem* item : scene->getMultimediaLayer()->childItems()) {
        // A plain graphics item gives null here, and qobject_cast passes the null on.
        auto* media = qobject_cast<T*>(item->toGraphicsObject());
        if (media && media->scene() && !media->isRemoved()) found.append(media);
    }
    return found;
}

}  // namespace BoardMediaTest

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"

namespace BoardMediaTest {
// The template's body is visible only here, so each kind a test asks for needs its own
// instantiation, placed after the includes that complete the types.
template QList<Lyn::BoardMediaObject*> itemsOf<Lyn::BoardMediaObject>(Lyn::BoardScene*);
template QList<Lyn::BoardAudioMediaObject*> itemsOf<Lyn::BoardAudioMediaObject>(Lyn::BoardScene*);
template QList<Lyn::BoardVideoMediaObject*> itemsOf<Lyn::BoardVideoMediaObject>(Lyn::BoardScene*);
template QList<Lyn::BoardPlayerMediaObject*> itemsOf<Lyn::BoardPlayerMediaObject>(Lyn::BoardScene*);
}  // namespace BoardMediaTest
