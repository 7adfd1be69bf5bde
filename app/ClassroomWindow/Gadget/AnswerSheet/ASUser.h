#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace Lyn {

// One participant of an answer sheet: the page of the answer board the member writes on.
struct ASUser {
    quint32 uid = 0;
    int page = 0;  // 0-based
    QString nickName;
    QString groupName;  // empty outside group classes
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::ASUser)
