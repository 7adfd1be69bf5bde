/*
 * Turns JSON replies into the fields of one course record and signals when a room-connect reply
 * altered it. Small readers convert each JSON value to the type of its field, and readKeys runs a
 * table of keys against an object, storing just the values that differ. Both update methods first
 * let startOverFor clear the record if the reply names another course, then store the keys; that
 * order matters, because the reset replaces the whole record. Of the methods here, updateInfo
 * alone emits sigDataChagned; the setters and updateRecordInfo change the same m_info silently.
 */
#include "model/course/PCourse.h"

#include <QJsonValue>

#include <cmath>
#include <functional>
#include <initializer_list>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"

namespace {

// The texts of the replies' keys.
const char* const kCourseConf = "course_conf";
// Used twice per reply: startOverFor gets its value first to spot another course, then the key
// table stores it.
const char* const kCourseId = "course_id";

// A value of another type gives a null string, so a key that is present but not text empties its
// field.
QString readText(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }

// A whole JSON number within 32 bits, else 0.
qint32 readInt32(const QJsonValue& value) {
    qint32 n = 0;
    return Lyn::WholeNumberValue<qint32>::read(value, &n) ? n : 0;
}

// Times in milliseconds and room ids outgrow 32 bits: a whole number within the 64-bit range, else 0.
qint64 readInt64(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double d = value.toDouble();
    // The upper bound is excluded because 9223372036854775808 (2^63) is exact as a double but one
    // more than qint64 can hold, and converting an out-of-range double is undefined.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return 0;
    return static_cast<qint64>(d);
}

// User ids are unsigned 32-bit: a whole number from -2147483648 to 4294967295, as its low 32 bits.
quint32 readUid(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < -2147483648.0 || d > 4294967295.0) return 0;
    // The step through qint64 gives negative ids a defined result, as converting a negative double
    // straight to an unsigned type is undefined: -1 becomes 4294967295.
    return static_cast<quint32>(static_cast<qint64>(d));
}

// Returns whether the field changed. F is deduced from both arguments, so a reader must return
// exactly the type of its field: readInt32 into the qint64 start_ts would not compile.
template <typename F>
bool store(F& field, const F& value) {
    if (field == value) return false;
    field = value;
    return true;
}

// One key of a reply: how its value is stored; true when the field changed.
struct KeyReader {
    // Only the pointer is kept, so the text must outlive the readKeys call; the tables here use
    // literals.
    const char* key;
    std::function<bool(const QJsonValue&)> apply;
};

// The reply object as the log shows it: the connect parameters ("data", with the room token) only by
// their length, every other secret masked.
QString maskedText(const QJsonObject& obj) {
    // The connect parameters are hidden while the reply is still an object; the masker then works
    // on the finished text.
    return Ruv::SecretMasker::mask(RuvDebugString(Lyn::HttpUtil::hideConnectParam(obj)));
}

// Present keys are stored where they differ; each absent key is logged with the object it was looked
// for in. True when a field changed.
bool readKeys(const QJsonObject& obj, std::initializer_list<KeyReader> keys, const QString& objectName) {
    bool changed = false;
    for (const KeyReader& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        // Looking the key up with constFind tells an absent key from one that holds null. A null
        // is passed on to the reader, which turns it into 0 or an empty string, while an absent
        // key leaves the field alone.
        const auto it = obj.constFind(key);
        if (it == obj.constEnd()) {
            RUV_LOG_INFO(QStringLiteral("json has no key=%1").arg(RuvDebugString(key)) + QStringLiteral(":") +
                         QStringLiteral("%1=%2").arg(objectName, maskedText(obj)));
            continue;
        }
        // The call comes first, so that each present key is stored even after an earlier one has
        // set changed.
        if (k.apply(it.value())) changed = true;
    }
    return changed;
}

}  // namespace

// Sets the id alone; the other fields take the initial values given in the class.
PCourse::Info::Info(const QString& courseId) : course_id(courseId) {}

QString PCourse::Info::toLogString() const {
    const QString first = QStringLiteral("course_id=%1").arg(RuvDebugString(course_id)) + QStringLiteral(",") +
                          QStringLiteral("openAllMicState=%1").arg(RuvDebugString(openAllMicState)) +
                          QStringLiteral(",") + QStringLiteral("board=%1").arg(RuvDebugString(board)) +
                          QStringLiteral(",") + QStringLiteral("class_type=%1").arg(RuvDebugString(class_type)) +
                          QStringLiteral(",") + QStringLiteral("stage_count=%1").arg(RuvDebugString(stage_count)) +
                          QStringLiteral(",") + QStringLiteral("start_ts=%1").arg(RuvDebugString(start_ts));
    const QString second = QStringLiteral("room_id=%1").arg(RuvDebugString(room_id)) + QStringLiteral(",") +
                           QStringLiteral("teacher_id=%1").arg(RuvDebugString(teacher_id));
    return first + QStringLiteral(",") + second;
}

// Compares all the fields, including those no reply carries. A new field belongs here too, or
// updateInfo's comparison with its earlier copy would overlook it.
bool PCourse::Info::operator==(const Info& o) const {
    return course_id == o.course_id && have_group_flag == o.have_group_flag && my_group_id == o.my_group_id &&
           my_group_name == o.my_group_name && openAllMicState == o.openAllMicState &&
           isRealtimeCourse == o.isRealtimeCourse && board == o.board && class_type == o.class_type &&
           stage_count == o.stage_count && start_ts == o.start_ts && room_id == o.room_id &&
           teacher_id == o.teacher_id && focus_mode == o.focus_mode && replay_speed == o.replay_speed &&
           meSharingScreen == o.meSharingScreen && otherSharingScreen == o.otherSharingScreen &&
           showWaterMark == o.showWaterMark;
}

PCourse::PCourse(QObject* parent) : QObject(parent) {}

PCourse::PCourse(const QString& courseId, QObject* parent) : QObject(parent), m_info(courseId) {}

// A missing or non-string id keeps the record. An empty id held here differs from any named course
// as well, so values set before the id is known are reset by the first reply that names one.
void PCourse::startOverFor(const QJsonValue& courseId) {
    if (!courseId.isString() || courseId.toString() == m_info.course_id) return;
    RUV_LOG_INFO(QStringLiteral("another course") + QStringLiteral(":") +
                 QStringLiteral("m_info.course_id=%1").arg(RuvDebugString(m_info.course_id)) + QStringLiteral(",") +
                 QStringLiteral("course_id=%1").arg(RuvDebugString(courseId.toString())));
    // Replaces everything, including the id, the microphone state, the replay speed and the
    // realtime flag. The caller's key table then stores the new id.
    m_info = Info();
}

void PCourse::updateInfo(const QJsonObject& obj) {
    RUV_LOG_INFO(QStringLiteral("obj=%1").arg(maskedText(obj)) + QStringLiteral(",") +
                 QStringLiteral("m_info.have_group_flag=%1").arg(RuvDebugString(m_info.have_group_flag)) +
                 QStringLiteral(",") + QStringLiteral("m_info.course_id=%1").arg(RuvDebugString(m_info.course_id)));
    // Copied before the possible reset, so the comparison at the end can see it. If course "A"
    // gives way to a reply whose id is an empty string and whose other values are the initial
    // ones, no store reports a change, yet the record differs from this copy.
    const Info before = m_info;
    const QJsonValue confValue = obj.value(QLatin1String(kCourseConf));
    const QJsonObject conf = confValue.isObject() ? confValue.toObject() : QJsonObject();
    // Must come before the first readKeys: run later, the reset would wipe the group keys just
    // stored from the top level.
    startOverFor(conf.value(QLatin1String(kCourseId)));

    bool changed = readKeys(
        obj,
        {{"have_group_flag", [this](const QJsonValue& v) { return store(m_info.have_group_flag, readInt32(v)); }},
         {"my_group_id", [this](const QJsonValue& v) { return store(m_info.my_group_id, readInt32(v)); }},
         {"my_group_name", [this](const QJsonValue& v) { return store(m_info.my_group_name, readText(v)); }}},
        QStringLiteral("obj"));
    RUV_LOG_INFO(QStringLiteral("changed=%1").arg(RuvDebugString(changed)) + QStringLiteral(",") +
                 QStringLiteral("m_info.have_group_flag=%1").arg(RuvDebugString(m_info.have_group_flag)));

    // An absent course_conf, one that is no object and an empty one all end up here. The group
    // keys stored above stay, and may still cause the signal.
    if (conf.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("obj not contains key") + QStringLiteral(":") +
                        QStringLiteral("key=%1").arg(RuvDebugString(QString::fromLatin1(kCourseConf))));
    } else {
        // Kept in its own variable: written as changed || readKeys(...), the call would be skipped
        // whenever a group key had changed, and the configuration would not be stored.
        const bool confChanged = readKeys(
            conf,
            {{kCourseId, [this](const QJsonValue& v) { return store(m_info.course_id, readText(v)); }},
             {"board", [this](const QJsonValue& v) { return store(m_info.board, readInt32(v)); }},
             {"class_type", [this](const QJsonValue& v) { return store(m_info.class_type, readInt32(v)); }},
             {"stage_count", [this](const QJsonValue& v) { return store(m_info.stage_count, readInt32(v)); }},
             {"start_ts", [this](const QJsonValue& v) { return store(m_info.start_ts, readInt64(v)); }},
             {"room_id", [this](const QJsonValue& v) { return store(m_info.room_id, readInt64(v)); }},
             {"teacher_id", [this](const QJsonValue& v) { return store(m_info.teacher_id, readUid(v)); }},
             {"focus_mode", [this](const QJsonValue& v) { return store(m_info.focus_mode, readInt32(v)); }}},
            QStringLiteral("course_conf_obj"));
        changed = changed || confChanged;
    }
    RUV_LOG_INFO(QStringLiteral("*this=%1").arg(RuvDebugString(*this)));
    // Starting over for another course is a change too, whatever the keys held.
    if (changed || m_info != before) emit sigDataChagned(0);
}

// Both nested objects must be present and non-empty, otherwise the method returns before touching
// the record.
void PCourse::updateRecordInfo(const QJsonObject& obj) {
    const QJsonValue infoValue = obj.value(QLatin1String("info"));
    const QJsonObject info = infoValue.isObject() ? infoValue.toObject() : QJsonObject();
    if (info.isEmpty()) return;
    const QJsonValue courseValue = info.value(QLatin1String("course_info"));
    const QJsonObject course = courseValue.isObject() ? courseValue.toObject() : QJsonObject();
    if (course.isEmpty()) return;
    startOverFor(course.value(QLatin1String(kCourseId)));
    // The result is dropped because this path sends no signal. For the same course, fields outside
    // these three keys, such as stage_count, keep their values.
    readKeys(course,
             {{kCourseId, [this](const QJsonValue& v) { return store(m_info.course_id, readText(v)); }},
              {"board", [this](const QJsonValue& v) { return store(m_info.board, readInt32(v)); }},
              {"class_type", [this](const QJsonValue& v) { return store(m_info.class_type, readInt32(v)); }}},
             QStringLiteral("course_info"));
}

// Changes the id and nothing else, unlike startOverFor. A later reply with this same id then finds
// no other course, so values set in between survive it.
void PCourse::setCourseId(const QString& courseId) {
    if (courseId != m_info.course_id) m_info.course_id = courseId;
}

void PCourse::setHaveGroupFlag(int have) {
    // Logged before the assignment, so the line shows both the new and the old value; the setters
    // below do the same.
    RUV_LOG_INFO(QStringLiteral("have=%1").arg(RuvDebugString(have)) + QStringLiteral(",") +
                 QStringLiteral("m_info.have_group_flag=%1").arg(RuvDebugString(m_info.have_group_flag)));
    m_info.have_group_flag = have;
}

void PCourse::setRoomMicOpenState(bool on) {
    RUV_LOG_INFO(QStringLiteral("on=%1").arg(RuvDebugString(on)) + QStringLiteral(",") +
                 QStringLiteral("m_info.openAllMicState=%1").arg(RuvDebugString(m_info.openAllMicState)));
    m_info.openAllMicState = on;
}

void PCourse::setCurrentCourseEnterType(bool isRealtimeCourse) {
    RUV_LOG_INFO(QStringLiteral("isRealtimeCourse=%1").arg(RuvDebugString(isRealtimeCourse)) + QStringLiteral(",") +
                 QStringLiteral("m_info.isRealtimeCourse=%1").arg(RuvDebugString(m_info.isRealtimeCourse)));
    m_info.isRealtimeCourse = isRealtimeCourse;
}

void PCourse::setCurrentReplaySpeed(float speed) {
    RUV_LOG_INFO(QStringLiteral("speed=%1").arg(RuvDebugString(speed)) + QStringLiteral(",") +
                 QStringLiteral("m_info.replay_speed=%1").arg(RuvDebugString(m_info.replay_speed)));
    m_info.replay_speed = speed;
}

QDebug operator<<(QDebug stream, const PCourse& course) {
    // Gives the caller's stream its own spacing and quoting settings back on return.
    QDebugStateSaver saver(stream);
    stream.nospace() << course.toLogString();
    return stream;
}
