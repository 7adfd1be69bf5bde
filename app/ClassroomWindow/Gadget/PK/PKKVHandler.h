#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <list>
#include <map>

#include "ClassroomWindow/Gadget/PK/PKKVPackage.h"
#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"

namespace Lyn {

// One team contest's state on one client: the meta record (0x09000000) and the member packages
// (0x0A000000 + number). The teacher's client forms the teams and writes; every client reads.
class PKKVHandler : public QObject {
    Q_OBJECT
public:
    // Draws the 32-bit values the team draw takes its bits from.
    using RandomSource = std::function<quint32()>;

    explicit PKKVHandler(QObject* parent);

    void initMeta();
    // The teacher's start: the meta, then the members.
    void pushAllKV();
    void pushUserInfo();
    void fillGroupAndPackage(const std::list<uint>& uids);
    void sendUserInfoPackage(const PKKVPackage& package);
    void readUserInfo(int number, const QByteArray& value);
    void readMetaData(const PKMetaSyncCmd& cmd);
    // The teacher's praise accounting.
    void updateInfoOnUserPraised(uint uid);
    void deleateAllKV();

    bool isPKAvailable() const { return m_meta.available; }
    int getTeamScore(int index) const;
    PKMetaSyncCmd metaCmd() const { return m_meta; }
    const std::map<int, PKKVPackage>& packages() const { return m_packages; }
    // The meta record's key, the teacher's alone.
    static constexpr uint kMetaKey = 0x09000000u;
    uint pkMetaKey() const { return kMetaKey; }
    uint pkGroupKey(int number) const { return static_cast<uint>(number) | 0x0A000000u; }

    // The default draws from the process-wide generator; tests seed their own.
    void setRandomSource(RandomSource source);

signals:
    void localUserInfoUpdated(Lyn::PKUserInfo info);
    void userInfoUpdated(const Lyn::PKUserInfo& info);
    void newPackageAdded(const Lyn::PKKVPackage& package);

private:
    PKMetaSyncCmd m_meta;
    std::map<int, PKKVPackage> m_packages;
    RandomSource m_random;
};

}  // namespace Lyn
