#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "Http/Supervision/SupervisionCourseInfo.h"
#include "parlo/IPeekEvent.h"
#include "parlo/IPeekFrameWork.h"
#include "parlo/IPeekerFilter.h"

namespace Lyn {

class SupervisionCourseManager;

// The supervision window's client of the peek server: keeps libParlo's peek client watching exactly the
// hosts of the current page, so their thumbnails reach the registered frame filter (the thumbnail list),
// and turns the peek client's callbacks into signals. GUI thread, except the callbacks (peek session
// thread), which only emit.
//
// A page announced before the peek server's address is known is held and connected when the address
// arrives; a connect that fails is tried again at the next page. The viewer announces the program's
// peek access text (ServerConfig::peekAccess).
class SupervisionPeekerService : public QObject, public Parlo::IPeekEvent {
    Q_OBJECT

public:
    SupervisionPeekerService(SupervisionCourseManager* manager, QObject* parent = nullptr);
    ~SupervisionPeekerService() override;

    // "host:port", split at the first ":"; a held page is connected now.
    void initHostInfo(const QString& host);
    void registerFilter(Parlo::IPeekerFilter* filter) { m_filter = filter; }
    // The logged-in user's uid.
    static unsigned int generateUniquePeekerId();
    // Stops the peek client; no frame reaches the filter once this returns.
    void destroyService();

    QString peekHost() const { return m_peekHost; }
    int peekPort() const { return m_peekPort; }
    bool isConnected() const { return m_connected; }

    void on_connect_notify(unsigned int value) override;
    void on_disconnect_notify() override;
    void on_stop_notify(unsigned int uid, unsigned int roomId) override;
    void on_clean_pic_notify() override;

signals:
    void disconnected();
    void singleUserPeekStopped(unsigned int uid, unsigned int roomId);

public slots:
    void updatedUserPeeker(const QList<Lyn::SupervisionCourseInfo>& info, bool flush);
    void initPeeker(const QList<Lyn::SupervisionCourseInfo>& courses);
    void onPagedMateChanged(int currentPage, int totalPage, const QList<Lyn::SupervisionCourseInfo>& courses);

private:
    // The host uids of a page, in page order, at most a page's worth.
    static QVector<unsigned int> watchedHosts(const QList<SupervisionCourseInfo>& courses);

    Parlo::IPeekFrameWork* m_peeker = nullptr;
    Parlo::IPeekerFilter* m_filter = nullptr;
    QString m_peekHost;
    int m_peekPort = -1;
    bool m_initialised = false;
    bool m_connected = false;
    // The latest page while not connected.
    QList<SupervisionCourseInfo> m_heldPage;
};

}  // namespace Lyn
