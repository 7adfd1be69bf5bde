#pragma once

// What the board media tests over the loopback service share: a board fixture whose cache belongs to one
// user, the served clips (a 12 s 320 x 180 video with sound beside the shared fixtures), and the stand-in
// uploader that answers a board's cover and local picture uploads with an address on the loopback service.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "BoardTestSupport.h"
#include "StaticFileEndpoint.h"

namespace Lyn {
class BoardMediaObject;
class BoardMultimediaLayer;
class BoardPlayerEngine;
class BoardScene;
}  // namespace Lyn

namespace BoardMediaTest {

// A video long enough for seeks and hand-overs between boards.
QString longClip();
// Serves a file at a path of the loopback service; the endpoint lives as long as the test's list.
QString serve(std::vector<std::unique_ptr<SkyvaneServers::StaticFileEndpoint>>& served, const QByteArray& path,
              const QString& file);
SkyvaneServers::LoopbackHttpsServer& service();

// Answers snapshotToBeUploaded of a board (and local pictures handed to it) with an address where the
// loopback service now serves that file, as the canvas's uploader would once the upload ended.
class UploadStandIn : public QObject {
public:
    explicit UploadStandIn(Lyn::BoardView* view);
    // A local picture the board returned an id for.
    void uploadPicture(int id, const QString& file);

    QStringList uploaded;  // the addresses handed back

private:
    void answer(int id, const QString& file);

    Lyn::BoardView* m_view;
    std::vector<std::unique_ptr<SkyvaneServers::StaticFileEndpoint>> m_served;
};

// The media item of an object id on a board, or none.
Lyn::BoardMediaObject* mediaOf(Lyn::BoardScene* scene, quint16 objectId);
// Every media item of a kind on a board.
template <typename T>
QList<T*> itemsOf(Lyn::BoardScene* scene);

}  // namespace BoardMediaTest
