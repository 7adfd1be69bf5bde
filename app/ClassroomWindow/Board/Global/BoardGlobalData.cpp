/*
 * Answers questions about members from the session facade, hands out unit and object ids and keeps
 * the pen and text defaults. Object ids come from a block set through setObjectIdBaseLimitValue;
 * newObjectId counts up to its limit and asks for the next block before the end. Items that need a
 * room z order queue up in insertPendingZObject and are served oldest first by
 * updatePendingZObject. After reset() no object id can be had until a new block is set.
 */
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <map>

#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

constexpr int kDefaultTextSize = 50;
constexpr int kDefaultWritingWidth = 4;
// The next block is asked for once this share of the held one is handed out, so that it has come
// before the last id is gone.
constexpr int kObjectIdRefillNumerator = 9;
constexpr int kObjectIdRefillDenominator = 10;

// Built on the first call, so it does not depend on the order in which static objects of different
// files are initialised.
const QColor& defaultColor() {
    static const QColor color = castToColor(BoardColorBlue);
    return color;
}

// The member record of a uid as the session facade gives it; a zeroed record when there is none.
Parlo::UserInfo memberRecord(int uid, int ownUid) {
    Parlo::UserInfo record;
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return record;
    if (uid == -1 || uid == ownUid) {
        // A failed call may have filled part of the record, so a fresh one takes its place.
        if (zone->get_local_user_info(record) != 0) record = Parlo::UserInfo();
        return record;
    }
    std::map<unsigned int, Parlo::UserInfo> members;
    if (zone->get_remote_user_info(members) != 0) return record;
    const auto found = members.find(static_cast<unsigned int>(uid));
    if (found != members.end()) record = found->second;
    return record;
}

// An entry names a folder inside the desktop test folder; anything that could lead out of it is
// left out.
bool isSafeFolderName(const QString& entry) {
    return !entry.contains(QLatin1Char('/')) && !entry.contains(QLatin1Char('\\')) && entry != QLatin1String(".") &&
           entry != QLatin1String("..");
}

}  // namespace

BoardGlobalData::BoardGlobalData()
    : m_textSize(kDefaultTextSize),
      m_writingWidth(kDefaultWritingWidth),
      m_textColor(defaultColor()),
      m_writingColor(defaultColor()) {}

int BoardGlobalData::getUserId() const { return static_cast<int>(PLoginManager::getInstance()->getInfo().uid); }

bool BoardGlobalData::isMe(int uid) const { return uid == getUserId(); }

bool BoardGlobalData::isTeacher(int uid) const {
    return memberRecord(uid, getUserId()).identity == Parlo::ezone_teacher;
}

bool BoardGlobalData::isAllAuthorized(int uid) const {
    return (memberRecord(uid, getUserId()).state_bits & Parlo::UserStateAuth) != 0;
}

bool BoardGlobalData::isEditable(int uid) const {
    // A local teacher may edit everyone's items, anyone else just their own.
    if (isTeacher(-1)) return true;
    return isMe(uid);
}

// Searches the remote members and nothing else. No facade, a failed call and an unlisted uid all
// give an empty string, so a caller cannot tell them apart.
QString BoardGlobalData::getUserNameById(int uid) const {
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return QString();
    std::map<unsigned int, Parlo::UserInfo> members;
    if (zone->get_remote_user_info(members) != 0) return QString();
    const auto found = members.find(static_cast<unsigned int>(uid));
    if (found == members.end()) return QString();
    return QString::fromStdString(found->second.nick_name);
}

// Unit ids are 32-bit unsigned on the wire: a base at the top of int's range, which a room's data can
// set, goes on with the wire's next id instead of overflowing.
int BoardGlobalData::newUnitId() {
    // Base 5 gives 6; base 2147483647 gives -2147483648, which has the same 32 bits as the
    // unsigned 2147483648.
    m_unitIdBase = static_cast<int>(static_cast<quint32>(m_unitIdBase) + 1u);
    return m_unitIdBase;
}

void BoardGlobalData::setUnitIdBase(int base) { m_unitIdBase = base; }

quint16 BoardGlobalData::newObjectId() {
    if (!isObjectIdBaseLimitValid()) return 0;
    // The limit itself is still handed out, the base is not: base 100 with limit 200 yields the
    // ids 101 to 200.
    if (m_objectId >= m_objectIdLimit) {
        RUV_LOG_INFO(QStringLiteral("object id block used up") + QStringLiteral(":") +
                     QStringLiteral("m_objectId=%1").arg(RuvDebugString(m_objectId)) + QStringLiteral(",") +
                     QStringLiteral("m_objectIdLimit=%1").arg(RuvDebugString(m_objectIdLimit)));
        return 0;
    }
    ++m_objectId;
    // Taken in 64 bits so that neither the differences nor the products below can overflow int.
    const qint64 size = static_cast<qint64>(m_objectIdLimit) - m_objectIdBlockBase;
    const qint64 used = static_cast<qint64>(m_objectId) - m_objectIdBlockBase;
    // With base 100 and limit 200 the request goes out at id 190, as 90 * 10 reaches 100 * 9; ten
    // ids are then left to bridge the wait.
    if (!m_objectIdBlockRequested && used * kObjectIdRefillDenominator >= size * kObjectIdRefillNumerator) {
        // Set before the request, so that a grant arriving during the call can clear it without
        // being overwritten afterwards.
        m_objectIdBlockRequested = true;
        RUV_LOG_INFO(QStringLiteral("asking for the next object id block") + QStringLiteral(":") +
                     QStringLiteral("m_objectId=%1").arg(RuvDebugString(m_objectId)));
        ZoneFrameWrapper::GetInstance()->RequestBoardObjectIdBlock();
    }
    return static_cast<quint16>(m_objectId);
}

bool BoardGlobalData::isObjectIdBaseLimitValid() const { return m_objectId != -1 && m_objectIdLimit != -1; }

// Takes effect at once: whatever was left of the block held before is given up. Clearing the
// request flag lets the new block ask for its successor in turn.
void BoardGlobalData::setObjectIdBaseLimitValue(int base, int limit) {
    m_objectId = base;
    m_objectIdLimit = limit;
    m_objectIdBlockBase = base;
    m_objectIdBlockRequested = false;
}

void BoardGlobalData::setWritingWidth(int width) {
    // Signals go out on a real change only, so a listener that sets the same value back does not
    // start a loop.
    if (width == m_writingWidth) return;
    m_writingWidth = width;
    emit writingWidthChanged();
}

void BoardGlobalData::setTextColor(const QColor& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    emit textColorChanged();
}

void BoardGlobalData::setWritingColor(const QColor& color) {
    if (color == m_writingColor) return;
    m_writingColor = color;
    emit writingColorChanged();
}

// True picks the BoardColor of value 1, false that of value 2. The fields are written directly,
// not through the setters, so no change signal goes out and whoever shows these values has to read
// them again.
void BoardGlobalData::switchToMode(bool flag) {
    m_textSize = kDefaultTextSize;
    m_writingWidth = kDefaultWritingWidth;
    const QColor color = castToColor(static_cast<BoardColor>(2 - (flag ? 1 : 0)));
    m_textColor = color;
    m_writingColor = color;
}

// Like switchToMode this sends no change signals. Unit ids start again from 1, and newObjectId
// returns 0 because base and limit are back at -1.
void BoardGlobalData::reset() {
    m_textSize = kDefaultTextSize;
    m_writingWidth = kDefaultWritingWidth;
    m_textColor = defaultColor();
    m_writingColor = defaultColor();
    m_unitIdBase = 0;
    m_objectId = -1;
    m_objectIdLimit = -1;
    m_objectIdBlockBase = -1;
    m_objectIdBlockRequested = false;
    m_pendingZObjects.clear();
    m_aiTestDirectory.clear();
    m_aiTestDirectoryList.clear();
}

void BoardGlobalData::insertPendingZObject(BoardStandardObject* object) {
    // Guarded entries: an item deleted in any way (its own destroy(), its layer or board going) is
    // null by the time its grant arrives and is passed over.
    m_pendingZObjects.append(QPointer<BoardStandardObject>(object));
    if (!object) return;
    connect(object, &BoardObject::destroyed, this, [this, object] {
        for (int i = 0; i < m_pendingZObjects.size(); ++i) {
            if (m_pendingZObjects[i].data() == object) {
                m_pendingZObjects.removeAt(i);
                break;
            }
        }
    });
}

void BoardGlobalData::updatePendingZObject(int z) {
    RUV_LOG_INFO(QStringLiteral("z=%1").arg(RuvDebugString(z)));
    // The grant goes to the oldest item still alive.
    while (!m_pendingZObjects.isEmpty()) {
        // Taken off the queue before setZ and modified(), so code run by that signal already finds
        // the queue without this item. A grant that finds no living item is dropped.
        QPointer<BoardStandardObject> object = m_pendingZObjects.takeFirst();
        if (!object) continue;
        object->setZ(z);
        emit object->modified();
        return;
    }
}

QStringList BoardGlobalData::getAITestDirectoryList() {
    // An empty list counts as not loaded, so a file that is missing is looked for again on each
    // call.
    if (m_aiTestDirectoryList.isEmpty()) loadAITestFile();
    return m_aiTestDirectoryList;
}

void BoardGlobalData::loadAITestFile() {
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/AI.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QStringList entries;
    while (!file.atEnd()) {
        // readLine keeps the line end; trimmed() takes it off together with surrounding blanks.
        const QString entry = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (!isSafeFolderName(entry)) {
            RUV_LOG_INFO(QStringLiteral("AI.txt entry left out") + QStringLiteral(":") +
                         QStringLiteral("entry=%1").arg(RuvDebugString(entry)));
            continue;
        }
        entries.append(entry);
    }
    file.close();
    // Appends to what is there, so a second load repeats the entries. The first entry then becomes
    // the current directory, replacing one chosen through setAITestDirectory.
    m_aiTestDirectoryList.append(entries);
    if (!m_aiTestDirectoryList.isEmpty()) m_aiTestDirectory = m_aiTestDirectoryList.first();
}

}  // namespace Lyn
