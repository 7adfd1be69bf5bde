#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPinYinEngine.h"
#include "Http/Global/JSONValueRules.h"
#include "model/course/PCourseUserManager.h"

// How the roster reads a members answer, apart from its state: no object is needed, so the fuzzer reads
// through these too.
namespace {

// Every declared key that the object lacks (a null value counts as missing, as the readers skip it).
QStringList missingKeys(const QStringList& keys, const QJsonObject& object) {
    QStringList missing;
    for (const QString& key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull()) missing << key;
    }
    return missing;
}

}  // namespace

void PCourseUserManager::parseStudenInfo(const QJsonObject& json, StudentInfo& info, bool& ok) {
    ok = true;
    const Lyn::JSONValueConverter<StudentInfo>& member = Lyn::JSONRecordReader<StudentInfo>::converter();
    member.ConvertObject(json, &info);
    for (const QString& key : missingKeys(member.keys(), json)) {
        ok = false;
        RUV_LOG_INFO(QStringLiteral("json has no key=%1").arg(RuvDebugString(key)) + QStringLiteral(":") +
                     QStringLiteral("jsonObj=%1").arg(RuvDebugString(json)));
    }
    // Taken without a presence test: a missing or non-object device counts as seven missing keys.
    const QJsonObject device = json.value(QLatin1String("device_info")).toObject();
    const Lyn::JSONValueConverter<StudentDeviceInfo>& devices = Lyn::JSONRecordReader<StudentDeviceInfo>::converter();
    devices.ConvertObject(device, &info.device_info);
    for (const QString& key : missingKeys(devices.keys(), device)) {
        ok = false;
        RUV_LOG_INFO(QStringLiteral("json has no key=%1").arg(RuvDebugString(key)) + QStringLiteral(":") +
                     QStringLiteral("devObj=%1").arg(RuvDebugString(device)));
    }
}

void PCourseUserManager::buildSortData(StudentInfo& info, int position) {
    // Online students first ("a" before "b"), then the name's sound, character by character.
    const QString group = info.is_online == 1 ? QStringLiteral("a") : QStringLiteral("b");
    info.nameSortData.data.clear();
    info.nameSortData.data.append({group, group});
    const PPinYinEngine* pinyin = PPinYinEngine::getInstance();
    // By code point, so a name written with characters outside the Basic Multilingual Plane sorts by
    // their sound too.
    for (const uint codePoint : info.name.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        info.nameSortData.data.append({pinyin->getCharPinYin(static_cast<char32_t>(codePoint)), character});
    }
    const QString order = (QStringLiteral("000000") + QString::number(position)).right(6);
    info.orderSortData.data = {{order, order}};
}

bool PCourseUserManager::readStudents(const QByteArray& data, QVector<QSharedPointer<StudentInfo>>& students,
                                      int& onlineCount) {
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject()) return false;
    const QJsonObject root = doc.object();
    if (Lyn::ServiceCodeValue::read(root.value(QLatin1String("code"))) != 0) return false;
    const QJsonArray members = root.value(QLatin1String("members")).toArray();
    RUV_LOG_INFO(QStringLiteral("memberArray.count()=%1").arg(RuvDebugString(members.count())));
    students.clear();
    onlineCount = 0;
    for (const QJsonValue member : members) {
        StudentInfo info;
        bool ok = true;
        parseStudenInfo(member.toObject(), info, ok);
        if (!ok) {
            RUV_LOG_INFO(QStringLiteral("obj.name=%1").arg(RuvDebugString(info.name)) + QStringLiteral(",") +
                         QStringLiteral("obj.uid=%1").arg(RuvDebugString(info.uid)));
        }
        if (info.identity != kStudentIdentity) continue;
        buildSortData(info, students.size());
        if (info.is_online == 1) ++onlineCount;
        students.append(QSharedPointer<StudentInfo>::create(info));
    }
    return true;
}
