// libFuzzer target: the room's answer-card commands (type 12) as the room codec decodes them, into each
// role's processSync, and the class-tool service's "answer_card" state as its client reads it, into the
// roles and into a statistics window that keeps the pages of an earlier state. The first byte picks the
// step, the second the role (teacher, student, administrator); the rest is the step's body:
//   0 a room command, 1 a state, 2 a service reply body for the role's pending prepare, end or commit,
//   3 the role's own buttons (open, end, close, restart), 4 a page of the statistics window,
//   5 the role is destroyed and made again.
// Whatever arrives, nothing reads past a list, and a statistics window has one page per question it
// was opened with.
#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Http/Gadget/GadgetHttpHelper.h"

namespace {

QApplication* application() {
    static int argc = 1;
    static char name[] = "answer_card_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

enum Role { Teacher = 0, Student = 1, Admin = 2, RoleCount = 3 };

struct Class {
    QWidget window;
    QPointer<Lyn::AnswerCard> roles[RoleCount];
    // A statistics window opened from the first state and refreshed by every later one.
    QPointer<Lyn::AnswerStatisticsWidget> statistics;
    int statisticsPages = 0;

    Class() {
        for (int role = 0; role < RoleCount; ++role) make(role);
    }

    void make(int role) {
        Lyn::AnswerCard* card = nullptr;
        if (role == Teacher) card = new Lyn::AnswerCardTeacher(&window);
        if (role == Student) card = new Lyn::AnswerCardStudent(&window);
        if (role == Admin) card = new Lyn::AnswerCardAdmin(&window);
        card->initStatus(Lyn::AnswerCardGadgetStatus{}, &window);
        roles[role] = card;
    }

    void remake(int role) {
        if (roles[role]) {
            roles[role]->destroy();
            delete roles[role];
        }
        make(role);
    }
};

void check(const Class& room) {
    if (room.statistics && room.statistics->pages()->count() != room.statisticsPages) std::abort();
}

}  // namespace

extern "C" const char* skyvane_fuzz_extra_asan_options();
extern "C" const char* skyvane_fuzz_extra_asan_options() {
    return "quarantine_size_mb=16:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    application();
    if (size < 2) return 0;
    static Class* room = new Class;
    const uint8_t step = data[0] % 6;
    const int role = data[1] % RoleCount;
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    Lyn::AnswerCard* card = room->roles[role];
    if (!card) {
        room->make(role);
        card = room->roles[role];
    }
    switch (step) {
        case 0: {
            const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(body);
            if (const auto* answer = dynamic_cast<const Lyn::AnswerCardSyncCmd*>(cmd.get())) card->processSync(*answer);
            break;
        }
        case 1: {
            const Lyn::AnswerCardGadgetStatus status =
                Lyn::GadgetHttpHelper::readAnswerCardStatus(QJsonDocument::fromJson(body).object());
            card->onAnswerCardStatusUpdated(status);
            if (!room->statistics) {
                room->statistics = new Lyn::AnswerStatisticsWidget(status, &room->window);
                room->statisticsPages = static_cast<int>(status.card_option.size());
            } else {
                room->statistics->onStatusUpdated(status);
            }
            break;
        }
        case 2: {
            const int code = Lyn::AnswerHttpProxy::replyCode(body);
            if (auto* student = qobject_cast<Lyn::AnswerCardStudent*>(card)) {
                student->onAnswerDidCommit(code);
            } else if (auto* teacher = qobject_cast<Lyn::AnswerCardTeacher*>(card)) {
                const uint8_t which = body.isEmpty() ? 0 : static_cast<uint8_t>(body[0]) % 3;
                if (which == 0) teacher->onPrepareCardFinished(code);
                if (which == 1) teacher->onEndAnswerFinished(code);
                if (which == 2 && code == 0) teacher->onAnswerClosed();
                if (which == 2 && code != 0) teacher->onAnswerCloseFailed();
            }
            break;
        }
        case 3: {
            const uint8_t which = body.isEmpty() ? 0 : static_cast<uint8_t>(body[0]) % 4;
            auto* teacher = qobject_cast<Lyn::AnswerCardTeacher*>(card);
            if (which == 0) card->showAnswerCard();
            if (which == 1 && teacher) teacher->onEndAnswer();
            if (which == 2 && teacher) teacher->onCloseAnswer();
            if (which == 3 && teacher) teacher->onRestart();
            break;
        }
        case 4:
            if (room->statistics && !body.isEmpty()) {
                room->statistics->changeCurrentWidget(static_cast<int8_t>(body[0]));
                room->statistics->updateTiming();
            }
            break;
        default:
            room->remake(role);
            break;
    }
    check(*room);
    QCoreApplication::processEvents();
    return 0;
}
