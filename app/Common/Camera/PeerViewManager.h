#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

class PUser;
class QTimer;

namespace Lyn {

class PeerView;

// Every participant tile of the class by member uid, for whoever needs to reach one (strip, canvas,
// member list, hand-up list, team contest). Holds weak references only: the strip and the canvas own
// the tiles. Also polls everyone's audio level, forwards hand-ups and direction changes, and carries
// out big-head requests for members whose tile has not appeared yet. GUI thread only.
class PeerViewManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kVolumePollMs = 200;

    static PeerViewManager* GetInstance();
    static void Destroy();
    static uint32_t DefaultTeacherId() { return 0; }

    PeerView* peerViewForUid(uint32_t uid) const;
    int peerViewCount() const { return m_peerViews.size(); }
    int getNextPeerViewPosition() const { return m_nextPosition; }
    void AddPeerView(uint32_t uid, PeerView* view);
    void RemovePeerView(uint32_t uid);
    void Clear() { m_peerViews.clear(); }
    void insertViewAndUpdateIndex(uint32_t uid, PeerView* view);
    void addDefaultTeacherPeerView(PeerView* view);
    PeerView* addRealTeacherPeerView(QSharedPointer<PUser> teacher);
    void removeRealTeacherPeerView(uint32_t uid);
    void noticeAllDirectionChanged(int direction, int bound);
    QVector<PeerView*> allOutsidePeerView() const;
    void setPeerViewPKGroup(uint32_t uid, int group);
    void clearAllPKGroupInfo();

    bool isFallPending(uint32_t uid) const { return m_pendingFall.contains(uid); }
    // The level poll's period; tests shorten it.
    void setVolumePollInterval(int ms);

signals:
    void realTeacherAdded(uint32_t uid);
    void newPeerViewAdded(uint32_t uid, Lyn::PeerView* view);

public slots:
    void makePeerViewFall(uint32_t uid);
    void OnUserHandup(uint32_t uid);

private slots:
    void onPeerViewAppeared();
    void onVolumeTimer();

private:
    PeerViewManager();
    ~PeerViewManager() override;
    PeerView* liveTile(uint32_t uid) const;

    static PeerViewManager* m_instance;
    QHash<unsigned int, QPointer<PeerView>> m_peerViews;
    QTimer* m_volumeTimer = nullptr;
    int m_nextPosition = 2;
    QSet<uint32_t> m_pendingFall;
};

}  // namespace Lyn
