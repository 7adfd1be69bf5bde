#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"

#include <QDebug>
#include <QVector>

#include "Base/ServerConfig.h"
#include "Common/Log/LogAssert.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"

namespace Lyn {

SupervisionPeekerService::SupervisionPeekerService(SupervisionCourseManager* manager, QObject* parent)
    : QObject(parent) {
    connect(manager, &SupervisionPageManager::pageMateUpdated, this, &SupervisionPeekerService::onPagedMateChanged);
    connect(manager, &SupervisionPageManager::currentPageUpdated, this,
            [this](const QList<SupervisionCourseInfo>& courses) { updatedUserPeeker(courses, true); });
    connect(manager, &SupervisionPageManager::currentPageUpdatedWithoutAdvance, this,
            [this](const QList<SupervisionCourseInfo>& courses) { updatedUserPeeker(courses, false); });
}

// Destroying the service does not release the peek client: the window calls destroyService first.
SupervisionPeekerService::~SupervisionPeekerService() = default;

void SupervisionPeekerService::initHostInfo(const QString& host) {
    const bool valid = SupervisionHttpHelper::isValidHostAddress(host);
    qLogAssertImpl(valid, QStringLiteral("SupervisionPeekerService::initHostInfo: wrong address"));
    if (!valid) return;
    const int colon = host.indexOf(QLatin1Char(':'));
    m_peekHost = host.left(colon);
    m_peekPort = host.mid(colon + 1).toInt();
    if (!m_connected && !m_heldPage.isEmpty()) {
        const QList<SupervisionCourseInfo> held = m_heldPage;
        m_heldPage.clear();
        initPeeker(held);
    }
}

unsigned int SupervisionPeekerService::generateUniquePeekerId() { return PLoginManager::getInstance()->getInfo().uid; }

QVector<unsigned int> SupervisionPeekerService::watchedHosts(const QList<SupervisionCourseInfo>& courses) {
    QVector<unsigned int> ids;
    const int p = SupervisionScalingSupport::pageSize();
    for (const SupervisionCourseInfo& c : courses) {
        if (ids.size() >= p) break;
        ids << c.host_uid;
    }
    return ids;
}

void SupervisionPeekerService::onPagedMateChanged(int, int, const QList<Lyn::SupervisionCourseInfo>& courses) {
    if (m_connected) {
        updatedUserPeeker(courses, true);
    } else {
        initPeeker(courses);
    }
}

void SupervisionPeekerService::initPeeker(const QList<Lyn::SupervisionCourseInfo>& courses) {
    if (m_connected) return;
    // Until a connect succeeds the latest page waits: for the address, or for the next try.
    m_heldPage = courses;
    if (m_peekPort <= 0 || courses.isEmpty()) return;
    if (!m_peeker) m_peeker = Parlo::create_peeker();
    if (!m_initialised) {
        const QByteArray access = ServerConfig::GetInstance().peekAccess().toUtf8();
        if (m_peeker->set_access(access.constData()) != 0) {
            RUV_LOG_WARNING(QStringLiteral("peek access refused by the peek client"));
        }
        const int rc = m_peeker->init(this);
        if (rc != 0) {
            RUV_LOG_WARNING(QStringLiteral("peek client init failed") + QStringLiteral(":") +
                            QStringLiteral("rc=%1").arg(RuvDebugString(rc)));
            return;
        }
        m_initialised = true;
    }
    QVector<unsigned int> ids = watchedHosts(courses);
    const QByteArray host = m_peekHost.toLocal8Bit();
    const int rc = m_peeker->connect(generateUniquePeekerId(), host.constData(), static_cast<unsigned short>(m_peekPort),
                                     static_cast<unsigned short>(ids.size()), ids.data(), m_filter);
    RUV_LOG_INFO(QStringLiteral("peek connect") + QStringLiteral(":") +
                 QStringLiteral("host=%1").arg(RuvDebugString(m_peekHost)) + QStringLiteral(",") +
                 QStringLiteral("port=%1").arg(RuvDebugString(m_peekPort)) + QStringLiteral(",") +
                 QStringLiteral("count=%1").arg(RuvDebugString(ids.size())) + QStringLiteral(",") +
                 QStringLiteral("rc=%1").arg(RuvDebugString(rc)));
    // A refused connect is tried again at the next page (or address).
    m_connected = rc == 0;
    if (m_connected) m_heldPage.clear();
}

void SupervisionPeekerService::updatedUserPeeker(const QList<Lyn::SupervisionCourseInfo>& info, bool flush) {
    if (!m_connected) {
        initPeeker(info);
        return;
    }
    QVector<unsigned int> ids = watchedHosts(info);
    const int rc = m_peeker->subscribe(flush ? 1 : 0, static_cast<unsigned short>(ids.size()), ids.data());
    if (rc != 0) {
        RUV_LOG_WARNING(QStringLiteral("peek subscribe failed") + QStringLiteral(":") +
                        QStringLiteral("rc=%1").arg(RuvDebugString(rc)));
    }
}

void SupervisionPeekerService::destroyService() {
    if (!m_peeker) return;
    Parlo::destroy_peeker();
    m_peeker = nullptr;
    m_initialised = false;
    m_connected = false;
}

void SupervisionPeekerService::on_connect_notify(unsigned int) {
    qDebug() << "SupervisionPeekerService::on_connect_notify";
}

void SupervisionPeekerService::on_disconnect_notify() { emit disconnected(); }

void SupervisionPeekerService::on_stop_notify(unsigned int uid, unsigned int roomId) {
    emit singleUserPeekStopped(uid, roomId);
}

void SupervisionPeekerService::on_clean_pic_notify() {}

}  // namespace Lyn
