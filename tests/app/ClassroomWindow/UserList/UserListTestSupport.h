#pragma once

// The room model over the session bridge and the recording fake facade (RoomModelFixture), with the
// string table, named members and the toasts over a window: what the user-list tests share.
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>

#include "Base/Locale.h"
#include "Common/ui/ToastWidget.h"
#include "RoomModelTestSupport.h"

namespace UserListTest {

inline Parlo::UserInfo named(uint32_t uid, uint32_t identity, const char* nick, const char* group = "",
                             uint32_t bits = 0) {
    Parlo::UserInfo info = RoomModelTest::member(uid, identity, 0, bits);
    info.nick_name = nick;
    info.group_name = group;
    return info;
}

class UserListFixture : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        fake->setLocalUser(std::nullopt);
        fake->setRemoteUsers({});
        window.resize(1000, 600);
    }
    void TearDown() override {
        fake->setLocalUser(std::nullopt);
        fake->setRemoteUsers({});
        RoomModelFixture::TearDown();
    }
    // The local member as the room reports it, to the facade's queries and through the bridge.
    void local(const Parlo::UserInfo& info) {
        fake->setLocalUser(info);
        joinLocal(info);
    }
    // The texts of the toasts over w, oldest first.
    static QStringList toasts(const QWidget& w) {
        QStringList out;
        for (auto* toast : w.findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
        return out;
    }
    QWidget window;
};

}  // namespace UserListTest
