#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ClassroomWindow/Board/Global/Singleton.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

// What every board of the classroom shares: the local user's identity and rights, the id generators,
// the toolbar's pen and text defaults, the items waiting for a room z order and the stroke-image test
// mode. GUI thread only.
class BoardGlobalData : public QObject, public Utility::Singleton<BoardGlobalData> {
    Q_OBJECT
    friend class Utility::Singleton<BoardGlobalData>;

public:
    // Identity and rights; each call asks the session facade afresh.
    int getUserId() const;
    bool isMe(int uid) const;
    // uid -1 (or the own uid) reads the local member.
    bool isTeacher(int uid) const;
    bool isAllAuthorized(int uid) const;
    bool isEditable(int uid) const;
    QString getUserNameById(int uid) const;

    int newUnitId();
    void setUnitIdBase(int base);
    int getUnitIdBase() const { return m_unitIdBase; }
    // 0 (which means "no id") while no block is held, and once the block's limit is handed out. When
    // nine tenths of the block are gone the next block is asked for, once until it is granted.
    quint16 newObjectId();
    bool isObjectIdBaseLimitValid() const;
    void setObjectIdBaseLimitValue(int base, int limit);

    int getTextSize() const { return m_textSize; }
    int getWritingWidth() const { return m_writingWidth; }
    QColor getTextColor() const { return m_textColor; }
    QColor getWritingColor() const { return m_writingColor; }
    void setTextSize(int size) { m_textSize = size; }
    void setWritingWidth(int width);
    void setTextColor(const QColor& color);
    void setWritingColor(const QColor& color);
    void switchToMode(bool flag);
    void reset();

    // The item waits for the next z order the room grants; an item gone by then is skipped.
    void insertPendingZObject(BoardStandardObject* object);
    void updatePendingZObject(int z);

    QStringList getAITestDirectoryList();
    void loadAITestFile();
    bool isAITestAvailable() const { return !m_aiTestDirectoryList.isEmpty(); }
    QString getAITestDirectory() const { return m_aiTestDirectory; }
    void setAITestDirectory(const QString& directory) { m_aiTestDirectory = directory; }

signals:
    void textColorChanged();
    void writingWidthChanged();
    void writingColorChanged();

private:
    BoardGlobalData();

    int m_textSize;
    int m_writingWidth;
    QColor m_textColor;
    QColor m_writingColor;
    int m_unitIdBase = 0;
    int m_objectId = -1;
    int m_objectIdLimit = -1;
    // Where the held block began, and whether the next one is asked for and not yet granted.
    int m_objectIdBlockBase = -1;
    bool m_objectIdBlockRequested = false;
    QList<QPointer<BoardStandardObject>> m_pendingZObjects;
    QString m_aiTestDirectory;
    QStringList m_aiTestDirectoryList;
};

}  // namespace Lyn
