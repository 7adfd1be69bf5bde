/*
 * Makes three media files on disk and puts each behind its own static endpoint. install() writes
 * all of them before serving any, and serve() reads each file back whole into its endpoint.
 * m_files owns the endpoints in the order they were served, which is the order urls() returns.
 */
#include "MediaDemoService.h"

#include <QDir>
#include <QFile>

#include "MediaFixtures.h"

namespace SkyvaneServers {

MediaDemoService::MediaDemoService(LoopbackHttpsServer& server) : m_server(server) {}

bool MediaDemoService::serve(const QString& path, const QByteArray& name, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    auto endpoint = std::make_unique<StaticFileEndpoint>(m_server, QByteArray(kPathPrefix) + name);
    endpoint->setContent(file.readAll());
    // A fixed date, not the file's own: the files are rewritten at each install, yet the date
    // stays the same from one start to the next.
    endpoint->setLastModified(QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT"));
    m_files.push_back(std::move(endpoint));
    return true;
}

bool MediaDemoService::install(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    const QDir dir(folder);
    MediaFixtures::Tone tone;
    tone.frequencyHz = 523.25;
    tone.durationMs = 12000;
    tone.channels = 2;
    MediaFixtures::Clip landscape;
    landscape.size = QSize(1280, 720);
    landscape.frames = 150;
    // The copy keeps the 150 frames, so at Clip's default 25 fps both clips run 150 / 25 = 6 s.
    MediaFixtures::Clip portrait = landscape;
    portrait.size = QSize(720, 1280);
    const QString tonePath = dir.filePath(QStringLiteral("tone.mp3"));
    const QString landscapePath = dir.filePath(QStringLiteral("landscape.mp4"));
    const QString portraitPath = dir.filePath(QStringLiteral("portrait.mp4"));
    // The chain stops at the first failure, with that step's reason in error.
    return MediaFixtures::writeTone(tonePath, tone, error) &&
           MediaFixtures::writeClip(landscapePath, landscape, error) &&
           MediaFixtures::writeClip(portraitPath, portrait, error) && serve(tonePath, "tone.mp3", error) &&
           serve(landscapePath, "landscape.mp4", error) && serve(portraitPath, "portrait.mp4", error);
}

QStringList MediaDemoService::urls() const {
    QStringList list;
    for (const auto& file : m_files) list << file->url();
    return list;
}

}  // namespace SkyvaneServers
