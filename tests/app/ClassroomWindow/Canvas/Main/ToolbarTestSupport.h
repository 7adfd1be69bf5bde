#pragma once

#include <QJsonObject>
#include <QString>

#include "Base/Locale.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace ToolbarTest {

// The texts, the course's board (0 white, 1 black) and the local member's identity (9 teacher, 6 student).
inline void setUp(int board, uint32_t identity) {
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    const QJsonObject conf{{QStringLiteral("course_id"), QStringLiteral("900001")}, {QStringLiteral("board"), board}};
    PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{{QStringLiteral("course_conf"), conf}});
    Parlo::UserInfo me;
    me.uid = 7;
    me.identity = identity;
    me.nick_name = "me";
    PUserManager::getInstance()->on_local_user_add(me);
}

}  // namespace ToolbarTest
