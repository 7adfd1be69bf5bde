#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "LoopbackHttpsServer.h"
#include "StaticFileEndpoint.h"

namespace SkyvaneServers {

// The local service's demo media, made at start-up with MediaFixtures and served as static files
// (HEAD, ranges) under "/media/demo/": "tone.mp3" (a 12 s tone), "landscape.mp4" (1280 x 720, 6 s) and
// "portrait.mp4" (720 x 1280, 6 s), each H.264 clip with an AAC tone and numbered pictures.
class MediaDemoService {
public:
    static constexpr const char* kPathPrefix = "/media/demo/";

    explicit MediaDemoService(LoopbackHttpsServer& server);

    // Writes the files into folder (kept there) and serves them; false and a reason when one cannot be
    // made.
    bool install(const QString& folder, QString* error);
    QStringList urls() const;

private:
    bool serve(const QString& path, const QByteArray& name, QString* error);

    LoopbackHttpsServer& m_server;
    std::vector<std::unique_ptr<StaticFileEndpoint>> m_files;
};

}  // namespace SkyvaneServers
