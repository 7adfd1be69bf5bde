/*
 * Draws two random teams from the room's students, stores them in the room as numbered packages
 * and reads such packages back. pushAllKV writes the meta record, then forms, sends and announces
 * the packages; readMetaData and readUserInfo take in what the room holds. Both directions share
 * m_meta and m_packages. readUserInfo takes its record size from m_meta, so a differing size
 * applies only once that meta has been read.
 */
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"

#include <QRandomGenerator64>

#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "Common/Log/LogAssert.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {
constexpr uint32_t kStudentIdentity = 6;

// 0x80000000 gives true, 0x7FFFFFFF false.
bool topBit(quint32 value) { return (value >> 31) != 0; }
}  // namespace

PKKVHandler::PKKVHandler(QObject* parent) : QObject(parent) {
    // Registration lets both types travel as arguments of queued signals.
    qRegisterMetaType<PKUserInfo>();
    qRegisterMetaType<PKKVPackage>();
    // One 32-bit draw of the process-wide generator (its base class's draw; its own gives 64 bits).
    m_random = [] {
        QRandomGenerator* generator = QRandomGenerator64::global();
        return generator->generate();
    };
    initMeta();
}

void PKKVHandler::setRandomSource(RandomSource source) {
    // An empty function is ignored, so m_random stays callable.
    if (source) m_random = std::move(source);
}

void PKKVHandler::initMeta() {
    m_meta = PKMetaSyncCmd();
    m_meta.to_uid = 0;
    m_meta.ver = 1;
    m_meta.available = true;
    // A group's position in this list equals its number; getTeamScore and the praise accounting
    // index by it. The record starts as available, before any meta has been read.
    m_meta.groups = {PKGroupScore{0, 0}, PKGroupScore{1, 0}};
    m_meta.user_info_length = PKUserInfo::kPackedSize;
}

int PKKVHandler::getTeamScore(int index) const {
    // Covers a meta record from the room that lists fewer groups.
    if (index < 0 || index >= m_meta.groups.size()) return 0;
    return m_meta.groups.at(index).praise_count;
}

void PKKVHandler::pushAllKV() {
    ZoneFrameWrapper::GetInstance()->KVSet(pkMetaKey(), &m_meta);
    pushUserInfo();
}

void PKKVHandler::pushUserInfo() {
    std::list<uint> uids;
    if (Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface())
        zone->get_remote_user_list(uids);
    qLogAssertImpl(!uids.empty(), QStringLiteral("PKKVHandler::pushUserInfo empty user list"));
    // Also reached without a zone interface, since the list then stays empty.
    if (uids.empty()) return;
    fillGroupAndPackage(uids);
    for (const auto& entry : m_packages) {
        sendUserInfoPackage(entry.second);
        emit newPackageAdded(entry.second);
    }
}

void PKKVHandler::fillGroupAndPackage(const std::list<uint>& uids) {
    // Students are taken in pairs: the first gets the drawn bit as group, the second the other
    // group, then a new bit is drawn. Bits 1 and 0 put four students into groups 1, 0, 0, 1. The
    // team sizes thus differ by at most one.
    bool current = topBit(m_random());
    bool opensPair = true;
    PKKVPackage package;
    package.number = 0;
    for (uint uid : uids) {
        Parlo::UserInfo member;
        // Skipped before the pair state changes, so users who are not students don't unbalance the
        // teams.
        if (!ZoneFrameWrapper::GetInstance()->GetUserInfo(uid, member) || member.identity != kStudentIdentity)
            continue;
        int group;
        if (opensPair) {
            group = current ? 1 : 0;
            opensPair = false;
        } else {
            group = current ? 0 : 1;
            current = topBit(m_random());
            opensPair = true;
        }
        PKGroupMember::get()->addMember(uid, group);
        PKUserInfo info;
        info.uid = uid;
        info.group = static_cast<quint8>(group);
        info.praise = 0;
        package.members[uid] = info;
        if (static_cast<int>(package.members.size()) == PKKVPackage::kCapacity) {
            // The number is saved first because the fresh package starts again at 0. With 130
            // students, package 0 holds 128 and package 1 the other two.
            const int next = package.number + 1;
            m_packages[package.number] = package;
            package = PKKVPackage();
            package.number = next;
        }
    }
    // A count that fills the last package exactly, such as 128, leaves an empty one here, which is
    // not stored.
    if (!package.members.empty()) m_packages[package.number] = package;
}

void PKKVHandler::sendUserInfoPackage(const PKKVPackage& package) {
    int length = 0;
    const std::unique_ptr<char[]> buffer = package.generateBuffer(length);
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    // A missing zone counts as a failed write. Failure is reported, and the local package stays as
    // it is.
    const int result = zone ? zone->kv_set(pkGroupKey(package.number),
                                           reinterpret_cast<const unsigned char*>(buffer.get()), length)
                            : -1;
    qLogAssertImpl(result == 0, QStringLiteral("PKKVHandler::pushUserInfo set kv failed"));
}

void PKKVHandler::readUserInfo(int number, const QByteArray& value) {
    // The step comes from the meta record, so longer records can be read too. With a step of 9, a
    // 20-byte value yields two records, of which the first 7 bytes each are used, and 2 trailing
    // bytes are dropped.
    const int step = m_meta.user_info_length > 0 ? m_meta.user_info_length : PKUserInfo::kPackedSize;
    const int whole = value.size() / step * step;
    if (whole != value.size()) {
        // A record cut short would carry made-up fields: it is dropped, never read past the end.
        RUV_LOG_WARNING(QStringLiteral("contest package %1: %2 trailing bytes of %3 dropped")
                            .arg(number)
                            .arg(value.size() - whole)
                            .arg(value.size()));
    }
    auto found = m_packages.find(number);
    const bool isNew = found == m_packages.end();
    PKKVPackage package;
    if (isNew) {
        package.number = number;
    } else {
        package = found->second;
    }
    const uint localUid = PLoginManager::getInstance()->getInfo().uid;
    for (int offset = 0; offset < whole; offset += step) {
        PKUserInfo record;
        record.readPacked(value.constData() + offset, qMin(step, PKUserInfo::kPackedSize));
        // A copy: the packed record's fields may not be bound by reference.
        const quint32 uid = record.uid;
        // Sent on each read of the local user's record, whether or not anything changed.
        if (uid == localUid) emit localUserInfoUpdated(record);
        if (!isNew) {
            // A known package takes just changed praises of members it already has, so the echo of
            // an own write raises no userInfoUpdated.
            if (package.updateUserInfo(uid, record)) emit userInfoUpdated(record);
        } else {
            package.members[uid] = record;
        }
        PKGroupMember::get()->addMember(uid, record.signedGroup());
    }
    // Stored before newPackageAdded, so its slots find the package in packages(). The
    // userInfoUpdated slots above still see the earlier copy.
    m_packages[number] = package;
    if (isNew) emit newPackageAdded(package);
}

void PKKVHandler::readMetaData(const PKMetaSyncCmd& cmd) { m_meta = cmd; }

// Raises the praise in the first package that holds the uid, rewrites that whole package, then the
// meta with the team score, and signals last. A uid in no package changes nothing; a group outside
// the meta's list raises the member's praise but no team score.
void PKKVHandler::updateInfoOnUserPraised(uint uid) {
    for (auto& entry : m_packages) {
        PKUserInfo record;
        if (!entry.second.increasePraiseIfContains(uid, record)) continue;
        sendUserInfoPackage(entry.second);
        const int group = record.signedGroup();
        if (group >= 0 && group < m_meta.groups.size()) ++m_meta.groups[group].praise_count;
        ZoneFrameWrapper::GetInstance()->KVSet(pkMetaKey(), &m_meta);
        emit userInfoUpdated(record);
        return;
    }
}

void PKKVHandler::deleateAllKV() {
    ZoneFrameWrapper::GetInstance()->KVDelete(pkMetaKey());
    // The keys come from m_packages, so the map is cleared after this loop.
    for (const auto& entry : m_packages) ZoneFrameWrapper::GetInstance()->KVDelete(pkGroupKey(entry.first));
    initMeta();
    m_packages.clear();
}

}  // namespace Lyn
