/*
 * Creates the session library's facade, holds it and releases it, and answers questions about the
 * members of the room from it. Init() must succeed before the queries can find anyone; UnInit()
 * undoes it, and the destructor calls UnInit() if that was not done. The role, count and lookup
 * functions fetch the member records anew on every call and keep no copy. The two IsConcernedUid
 * overloads build on them together with the current course, and ask the process-wide instance even
 * when called on another one.
 */
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

#include <QHash>

#include <mutex>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/SendBacklog.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

// The library's error codes and the string-table keys of their texts (108, 119 and 123-125 have none).
struct ErrorText {
    uint code;
    const char* key;
};
constexpr ErrorText kErrorTexts[] = {
    {100, "IDS_CONNECT_TIMEOUT"},        {101, "IDS_CONNECT_INVALID"},        {102, "IDS_CONNECT_NET_ERROR"},
    {103, "IDS_CONNECT_VERSION_TOO_LOW"}, {104, "IDS_CONNECT_VERSION_TOO_HIGH"}, {105, "IDS_USER_INACTIVE"},
    {106, "IDS_WRONG_CONNECT"},          {107, "IDS_ROOM_NOT_EXIST"},         {109, "IDS_ROOM_STATE_ERROR"},
    {110, "IDS_REPEAT_CONNECT"},         {111, "IDS_UP_MIC_LIMITED"},         {112, "IDS_UP_MIC_LOCKED"},
    {113, "IDS_UP_MIC_FULL"},            {114, "IDS_REPEAT_UP_MIC"},          {115, "IDS_OPEN_MIC_LIMITED"},
    {116, "IDS_OPEN_MIC_LOCKED"},        {117, "IDS_NO_AUTHOR_OPEN_MIC"},     {118, "IDS_REPEAT_OPEN_MIC"},
    {120, "IDS_OPEN_MIC_STATE_ERROR"},   {121, "IDS_TEXT_CHAT_LIMITED"},      {122, "IDS_TEXT_CHAT_LOCKED"},
    {126, "IDS_OPEN_MIC_FULL"},          {900, "IDS_REQUEST_DENIED"},         {901, "IDS_INVALID_PARAM"},
    {902, "IDS_FORBIDDEN_REQUEST"},      {1000, "IDS_UNKOWN_ERROR"},
};
const char* const kUnknownErrorKey = "IDS_UNKOWN_ERROR";

}  // namespace

ZoneFrameWrapper* ZoneFrameWrapper::s_instance = nullptr;

// The backlog is a child object, so the QObject base deletes it after this class's destructor body
// has run; the UnInit() call there can still clear it.
ZoneFrameWrapper::ZoneFrameWrapper(QObject* parent) : QObject(parent), m_sendBacklog(new SendBacklog(this)) {}

ZoneFrameWrapper::~ZoneFrameWrapper() {
    // The library would go on calling a deleted bridge.
    if (m_initialized) {
        RUV_LOG_WARNING(QStringLiteral("the session bridge is destroyed before UnInit: releasing the facade first"));
        UnInit();
    }
}

ZoneFrameWrapper* ZoneFrameWrapper::GetInstance() {
    if (!s_instance) s_instance = new ZoneFrameWrapper(nullptr);
    return s_instance;
}

void ZoneFrameWrapper::DestroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void ZoneFrameWrapper::registerMetaTypes() {
    qRegisterMetaType<QMultiMap<qint32, QByteArray>>("QMultiMap<qint32, QByteArray>");
    qRegisterMetaType<QVector<uint>>("QVector<uint>");
    qRegisterMetaType<Parlo::VideoFrame>("VideoFrame");
    qRegisterMetaType<Parlo::UserInfo>("UserInfo");
    qRegisterMetaType<QMap<unsigned, QByteArray>>("QMap<unsigned, QByteArray>");
    // The signals name the types in full; queued connections look them up by those names.
    qRegisterMetaType<Parlo::UserInfo>();
    qRegisterMetaType<Parlo::VideoFrame>();
}

bool ZoneFrameWrapper::Init(const QString& path) {
    if (m_initialized) return false;
    // Before the library starts its threads: the first callbacks may already be queued.
    registerMetaTypes();
    bool result = false;
    m_zoneFrame = Parlo::create_zone_frame();
    if (m_zoneFrame) {
        m_zoneFrame->set_pen_log_dir(path.toLocal8Bit().toStdString());
        const ServerConfig& config = ServerConfig::GetInstance();
        const int ret = m_zoneFrame->init(this, &ZoneFrameWrapper::SdkLogCallback, this,
                                          static_cast<Parlo::ZoneFrameEnv>(config.GetEnv()), this,
                                          config.getUrl(ServerConfig::Tracking).toUtf8().toStdString());
        result = (ret == 0);
        if (!result) {
            RUV_LOG_WARNING(QStringLiteral("session facade init failed") + QStringLiteral(":") +
                            QStringLiteral("ret=%1").arg(RuvDebugString(ret)));
            // A facade that refused to initialise is given back without destroy(), which UnInit()
            // calls only after a successful init. The null pointer makes the queries answer false
            // or 0, and m_initialized stays false, so Init() can be tried again.
            Parlo::destroy_zone_frame();
            m_zoneFrame = nullptr;
        }
    } else {
        RUV_LOG_WARNING(QStringLiteral("the session library gave no facade"));
    }
    m_initialized = result;
    return result;
}

void ZoneFrameWrapper::UnInit() {
    if (!m_initialized) return;
    // The waiting sends go out through the facade, so they are dropped and the retry timer is
    // stopped before the facade goes.
    m_sendBacklog->clear();
    m_zoneFrame->destroy();
    Parlo::destroy_zone_frame();
    m_zoneFrame = nullptr;
    m_initialized = false;
}

void ZoneFrameWrapper::SdkLogCallback(Parlo::SdkLogLevel level, const char* text) {
    LogLevel mapped;
    switch (level) {
        case Parlo::kSdkLogInfo:
            mapped = LOG_INFO;
            break;
        case Parlo::kSdkLogWarning:
            mapped = LOG_WARNING;
            break;
        case Parlo::kSdkLogError:
            mapped = LOG_ERROR;
            break;
        // Returning here also keeps mapped from being read without a value.
        default:
            return;
    }
    Log::GetInstance().LogMsg(mapped, QStringLiteral("PARLO: ") + QString::fromUtf8(text ? text : ""));
}

QString ZoneFrameWrapper::GetErrorCodeDetail(uint code) {
    // Built once per run, looked up in the string table at that moment.
    static const QHash<uint, QString> texts = [] {
        QHash<uint, QString> table;
        for (const ErrorText& e : kErrorTexts) {
            table.insert(e.code, Locale::GetInstance().GetStringFromID(QString::fromLatin1(e.key)));
        }
        return table;
    }();
    // The known texts stay as first looked up, while the fallback is looked up on each call. Code
    // 107 finds its own entry; 108 has none and reads the same as 1000.
    const auto it = texts.constFind(code);
    if (it != texts.constEnd()) return it.value();
    return Locale::GetInstance().GetStringFromID(QString::fromLatin1(kUnknownErrorKey));
}

// The record is meaningful only when this returns true. The role and bit queries below test it
// first, so without a local member each of them answers false: a false IsSelfStudent() does not
// mean a teacher.
bool ZoneFrameWrapper::localUser(Parlo::UserInfo& info) const {
    return m_zoneFrame && m_zoneFrame->get_local_user_info(info) == 0;
}

bool ZoneFrameWrapper::IsSelfTeacher() {
    Parlo::UserInfo info;
    return localUser(info) && info.identity == Parlo::ezone_teacher;
}

bool ZoneFrameWrapper::IsSelfAdmin() {
    Parlo::UserInfo info;
    return localUser(info) && info.identity == Parlo::ezone_admin;
}

bool ZoneFrameWrapper::IsSelfStudent() {
    Parlo::UserInfo info;
    return localUser(info) && info.identity == Parlo::ezone_student;
}

bool ZoneFrameWrapper::IsSelfAuthorized() {
    Parlo::UserInfo info;
    return localUser(info) && (info.state_bits & Parlo::UserStateAuth);
}

bool ZoneFrameWrapper::IsSelfPenAuthorized() {
    Parlo::UserInfo info;
    return localUser(info) && (info.state_bits & Parlo::UserStatePen);
}

int ZoneFrameWrapper::GetStudentCount() { return GetStudentCount(false); }

int ZoneFrameWrapper::GetStudentCount(bool sameGroupOnly) {
    if (!m_zoneFrame) return 0;
    Parlo::UserInfo local;
    const bool haveLocal = localUser(local);
    // The local member is not looked for among the remotes, so it is counted here. A local student
    // of group 2 with remote students in groups 2, 2 and 3 gives 4, or 3 with sameGroupOnly.
    int count = (haveLocal && local.identity == Parlo::ezone_student) ? 1 : 0;
    std::map<unsigned int, Parlo::UserInfo> remotes;
    // Without the remote list the result is just the local member's share, 0 or 1.
    if (m_zoneFrame->get_remote_user_info(remotes) != 0) return count;
    const uint32_t group = haveLocal ? local.group_id : 0;
    for (const auto& entry : remotes) {
        const Parlo::UserInfo& user = entry.second;
        if (user.identity != Parlo::ezone_student) continue;
        if (sameGroupOnly && user.group_id != group) continue;
        ++count;
    }
    return count;
}

// info is written only when true is returned; for an unknown uid the caller's record stays
// untouched.
bool ZoneFrameWrapper::GetUserInfo(uint uid, Parlo::UserInfo& info) {
    if (!m_zoneFrame) return false;
    Parlo::UserInfo local;
    if (localUser(local) && local.uid == uid) {
        info = local;
        return true;
    }
    std::map<unsigned int, Parlo::UserInfo> remotes;
    if (m_zoneFrame->get_remote_user_info(remotes) != 0) return false;
    const auto it = remotes.find(uid);
    if (it == remotes.end()) return false;
    info = it->second;
    return true;
}

bool ZoneFrameWrapper::GetGroupMap(std::map<uint, std::string>& groups) {
    if (!m_zoneFrame) return false;
    m_zoneFrame->get_group_list(groups);
    return true;
}

bool ZoneFrameWrapper::IsConcernedUid(const Parlo::UserInfo& info) {
    ZoneFrameWrapper* bridge = GetInstance();
    // A uid of 0 concerns nobody, and the test comes before the group check so that it holds
    // outside group classes too.
    if (info.uid == 0) return false;
    PCourseManager* courses = PCourseManager::getInstance();
    if (!courses->isGroup()) return true;
    if (info.identity == Parlo::ezone_teacher || info.identity == Parlo::ezone_admin) return true;
    if (bridge->IsSelfTeacher() || bridge->IsSelfAdmin()) return true;
    if (info.state_bits & Parlo::UserStateHead) return true;
    // Only members without a special role or the head bit, seen by a local user who is neither
    // teacher nor admin, get here: with my_group_id 3, a student of group 3 concerns the user and
    // one of group 4 does not.
    return static_cast<qint32>(info.group_id) == courses->getCurrentCourse()->getInfo().my_group_id;
}

bool ZoneFrameWrapper::IsConcernedUid(uint uid) {
    Parlo::UserInfo record;
    // The rule needs the member's identity, bits and group, so the uid is first turned into a
    // record.
    GetInstance()->GetUserInfo(uid, record);
    return IsConcernedUid(record);
}

}  // namespace Lyn

namespace Parlo {

QDebug operator<<(QDebug stream, const UserInfo& info) {
    // Restores the caller's spacing and quoting when the function ends. The binary form is padded
    // to eight digits, not cut: 5 prints as 00000101b.
    QDebugStateSaver saver(stream);
    stream.nospace().noquote() << "UserInfo(uid=" << info.uid << ",identity=" << info.identity
                               << ",nick_name=" << QString::fromStdString(info.nick_name)
                               << ",group_id=" << info.group_id
                               << ",group_name=" << QString::fromStdString(info.group_name)
                               << ",state_bits=" << info.state_bits << ","
                               << QStringLiteral("%1b").arg(info.state_bits, 8, 2, QLatin1Char('0')) << ")";
    return stream;
}

}  // namespace Parlo
