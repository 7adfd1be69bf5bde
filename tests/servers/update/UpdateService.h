#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace SkyvaneServers {

class LoopbackHttpsServer;
class StaticFileEndpoint;

// The update part of the loopback service. POST /client/upgrade/check answers the asking program's own
// version ("lyn-version"), so there is nothing to update, until offer() is called: from then on it
// offers that version (forced or not) with release notes, a "download_url" on this server and the
// package's "sha256". The package is a small Debian package made by dpkg-deb when offered (it holds a
// README only), served with HEAD and ranged GETs.
//
// The handler runs on the server's thread; the offer is behind a mutex. The service must outlive the
// routes it installs.
class UpdateService {
public:
    // The name of the package dpkg-deb builds.
    static constexpr const char* kPackageName = "skyvane-demo-update";
    static constexpr const char* kCheckPath = "/client/upgrade/check";
    static constexpr const char* kPackagePathPrefix = "/client/upgrade/package/";

    explicit UpdateService(LoopbackHttpsServer& server);
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    void install();

    // Offers version from now on. False, with the reason in error, when the version is not one a
    // Debian package can carry or the package cannot be made in workDir.
    bool offer(const QString& version, bool forced, const QString& workDir, QString* error);

    // The release notes offered (Chinese lines and an empty line between two of them).
    static QString releaseNotes();
    // Builds "<workDir>/<package>_<version>_all.deb" with dpkg-deb; its path, or empty with the reason.
    static QString buildPackage(const QString& version, const QString& workDir, QString* error);
    // Versions a package may carry here: a digit first, then letters, digits, ".", "+" and "~".
    static bool isPackageVersion(const QString& version);

    QString packageUrl() const;
    // Lower-case hex SHA-256 of the offered package (empty before an offer).
    QByteArray packageSha256() const;

private:
    struct State;
    LoopbackHttpsServer& m_server;
    std::shared_ptr<State> m_state;
    std::unique_ptr<StaticFileEndpoint> m_file;
};

}  // namespace SkyvaneServers
