/*
 * Test helpers for update code: one catches the URLs passed to the process-wide desktop opener,
 * the other fills in an update record in a single call.
 */
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "Common/DesktopOpener.h"
#include "update/PUpdateManger.h"

namespace UpdateTest {

// Stands in for the desktop's opener while it exists: records every URL and answers as told.
class ScriptedOpener {
public:
    explicit ScriptedOpener(bool accept = true) : m_accept(accept) {
        // The handler captures this, so the object must stay at one address until the destructor
        // replaces the handler; hence no copying.
        Lyn::DesktopOpener::setHandler([this](const QUrl& url) {
            m_urls << url;
            return m_accept;
        });
    }
    ~ScriptedOpener() { Lyn::DesktopOpener::setHandler({}); }
    ScriptedOpener(const ScriptedOpener&) = delete;
    ScriptedOpener& operator=(const ScriptedOpener&) = delete;

    // Read at each call, so a change counts from the next URL on; refused URLs are recorded too.
    void setAccept(bool accept) { m_accept = accept; }
    const QList<QUrl>& urls() const { return m_urls; }

private:
    bool m_accept;
    QList<QUrl> m_urls;
};

inline PUpdateManger::UpdateInfo offer(const QString& version, const QString& url, int upgradeType = 0,
                                       const QString& content = QString(), const QString& sha256 = QString()) {
    PUpdateManger::UpdateInfo info;
    info.version = version;
    info.download_url = url;
    info.upgrade_type = upgradeType;
    info.content = content;
    info.sha256 = sha256;
    return info;
}

}  // namespace UpdateTest
