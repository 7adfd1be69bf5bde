// 1,000 member joins and then 1,000 state-bit changes through the member list and the stage manager on
// the GUI thread, with the log at info level (lines built and handed to a handler that drops them),
// against the same records put into a plain QList with a QHash index. The counters give the time of the
// first and of the last 100 joins, whose ratio shows whether a join grows with the list.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <benchmark/benchmark.h>

#include <string>

#include "Common/Log/RuvLog.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace {

constexpr int kMembers = 1000;

Parlo::UserInfo student(uint32_t uid) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = Parlo::ezone_student;
    info.nick_name = "student" + std::to_string(uid);
    return info;
}

void dropLine(int, const char*) {}

void report(benchmark::State& state, double first100, double last100, double joins, double changes) {
    state.counters["changes_ms"] = changes;
    state.counters["first100_ms"] = first100;
    state.counters["last100_ms"] = last100;
    state.counters["joins_ms"] = joins;
    state.counters["last_over_first"] = first100 > 0 ? last100 / first100 : 0;
}

void BM_RoomModel(benchmark::State& state) {
    PUserManager* users = PUserManager::getInstance();
    PStageManager::getInstance()->init();
    Parlo::UserInfo teacher;
    teacher.uid = 1;
    teacher.identity = Parlo::ezone_teacher;
    for (auto _ : state) {
        users->uninitialize();
        users->on_local_user_add(teacher);
        QElapsedTimer timer;
        timer.start();
        double first100 = 0, last100 = 0, mark = 0;
        for (int i = 0; i < kMembers; ++i) {
            users->on_remote_user_add(student(100 + i));
            if (i == 99) first100 = timer.nsecsElapsed() / 1e6;
            if (i == kMembers - 101) mark = timer.nsecsElapsed() / 1e6;
        }
        const double joins = timer.nsecsElapsed() / 1e6;
        last100 = joins - mark;
        for (int i = 0; i < kMembers; ++i) users->on_user_chat_state_change(100 + i, true);
        report(state, first100, last100, joins, timer.nsecsElapsed() / 1e6 - joins);
    }
    users->uninitialize();
}
BENCHMARK(BM_RoomModel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlainListWithIndex(benchmark::State& state) {
    for (auto _ : state) {
        QList<Parlo::UserInfo> list;
        QHash<uint, int> index;
        QElapsedTimer timer;
        timer.start();
        double first100 = 0, last100 = 0, mark = 0;
        for (int i = 0; i < kMembers; ++i) {
            const Parlo::UserInfo info = student(100 + i);
            auto it = index.constFind(info.uid);
            if (it != index.constEnd()) {
                list[it.value()] = info;
            } else {
                index.insert(info.uid, list.size());
                list.append(info);
            }
            if (i == 99) first100 = timer.nsecsElapsed() / 1e6;
            if (i == kMembers - 101) mark = timer.nsecsElapsed() / 1e6;
        }
        const double joins = timer.nsecsElapsed() / 1e6;
        last100 = joins - mark;
        for (int i = 0; i < kMembers; ++i) {
            auto it = index.constFind(100 + i);
            if (it != index.constEnd()) list[it.value()].state_bits |= Parlo::UserStateChat;
        }
        benchmark::DoNotOptimize(list);
        report(state, first100, last100, joins, timer.nsecsElapsed() / 1e6 - joins);
    }
}
BENCHMARK(BM_PlainListWithIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);
    Ruv::setLogHandler(&dropLine);
    PCourseManager::getInstance()->updateCurrentCourse(
        QJsonObject{{"course_id", "bench"}, {"course_conf", QJsonObject{{"stage_count", 4}}}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
