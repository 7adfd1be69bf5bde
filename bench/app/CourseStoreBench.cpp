// The course store over a 2,000-course reply: from the reply bytes to the sorted day map and the
// incomplete-course collector (the course client's reader, then the store's load), against the same
// bytes through QJsonDocument into a QStandardItemModel sorted by day and start for a QListView, in one
// run. Both sides start from the bytes and end with every course grouped and ordered.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QSharedPointer>
#include <QStandardItemModel>
#include <QTimeZone>

#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseListResponse.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "PLogin/PLoginManager.h"

namespace {

constexpr int kCourses = 2000;
constexpr int kDays = 60;
constexpr qint64 kFirstDay = 1798732800;  // a midnight in the service's zone

QJsonObject makeWrapper(int i) {
    // Days in a shuffled order and several courses a day at shuffled hours, as a service may list them.
    const int day = (i * 37) % kDays;
    const int hour = 8 + (i * 13) % 12;
    const bool mine = i % 3 != 0;
    const QJsonObject course{{"course_id", QStringLiteral("%1").arg(9000000000000000LL + i)},
                             {"course_name", QStringLiteral("第%1讲 分数的加减法").arg(i)},
                             {"room_id", 700000 + i},
                             {"invitationCode", QStringLiteral("K%1").arg(i * 7919 % 1000000)},
                             {"course_time", double(kFirstDay + day * 86400 + hour * 3600 + (i % 4) * 900)},
                             {"duration", 45},
                             {"flag", 0},
                             {"class_type", 0},
                             {"host_uid", mine ? 10001 : 10002},
                             {"host_phone", mine ? "13800000001" : "13800000002"},
                             {"isrecord", 0},
                             {"app_hide", i % 17 == 0 ? 1 : 0}};
    // A path without addresses: the cache has nothing to fetch, so no transfer starts.
    const QJsonObject mate{{"net_path", i % 4 == 0 ? QString() : QStringLiteral("/我的文件/课件%1.pdf").arg(i)}};
    const QJsonObject teacher{{"photo_url", "https://cdn.example/photo/10001.png"}, {"nick_name", "王老师"}};
    return QJsonObject{{"course_info", course}, {"mate_info", mate}, {"teacher_info", teacher}};
}

const QByteArray& body() {
    static const QByteArray bytes = [] {
        QJsonArray list;
        for (int i = 0; i < kCourses; ++i) list.append(makeWrapper(i));
        return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"kind", 1}, {"course_list", list}})
            .toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_ReplyToDayMapAndCollector(benchmark::State& state) {
    Lyn::CourseDataHolder store;
    for (auto _ : state) {
        auto resp = QSharedPointer<Lyn::CourseListResponse>::create();
        Lyn::CourseHttpHelper::parseCourseListResponse(body(), resp);
        store.resetData(resp);
        benchmark::DoNotOptimize(store.courseMap().size());
    }
    if (store.courseMap().isEmpty() || store.collector()->size() == 0) state.SkipWithError("store not filled");
    state.counters["days"] = store.courseMap().size();
    state.counters["incomplete"] = store.collector()->size();
}
BENCHMARK(BM_ReplyToDayMapAndCollector)->Unit(benchmark::kMillisecond);

// The two halves of the first: the reply reader alone, and the store's load of a read reply alone.
void BM_ReplyReaderOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto resp = QSharedPointer<Lyn::CourseListResponse>::create();
        Lyn::CourseHttpHelper::parseCourseListResponse(body(), resp);
        benchmark::DoNotOptimize(resp->course_list.size());
    }
}
BENCHMARK(BM_ReplyReaderOnly)->Unit(benchmark::kMillisecond);

void BM_StoreLoadOnly(benchmark::State& state) {
    auto resp = QSharedPointer<Lyn::CourseListResponse>::create();
    Lyn::CourseHttpHelper::parseCourseListResponse(body(), resp);
    Lyn::CourseDataHolder store;
    for (auto _ : state) {
        store.resetData(resp);
        benchmark::DoNotOptimize(store.courseMap().size());
    }
}
BENCHMARK(BM_StoreLoadOnly)->Unit(benchmark::kMillisecond);

// The peer: the same bytes into QStandardItems (name as text; id, start, day key, host and courseware
// path as roles) sorted by day key and start through one sort role, shown by a list view.
void BM_QJsonDocumentToSortedStandardItemModel(benchmark::State& state) {
    const QTimeZone zone(QByteArrayLiteral("UTC+08:00"));
    QStandardItemModel model;
    QListView view;
    view.setModel(&model);
    model.setSortRole(Qt::UserRole + 4);
    int incomplete = 0;
    for (auto _ : state) {
        model.clear();
        incomplete = 0;
        const QJsonObject root = QJsonDocument::fromJson(body()).object();
        const QJsonArray list = root.value("course_list").toArray();
        QList<QStandardItem*> items;
        items.reserve(list.size());
        for (const QJsonValue& v : list) {
            const QJsonObject wrapper = v.toObject();
            const QJsonObject info = wrapper.value("course_info").toObject();
            const QString net = wrapper.value("mate_info").toObject().value("net_path").toString();
            const qint64 start = static_cast<qint64>(info.value("course_time").toDouble());
            QString day = QDateTime::fromSecsSinceEpoch(start, zone).toString(QStringLiteral("yyyy-MM-dd"));
            if (info.value("app_hide").toInt() == 1) day += QStringLiteral("hide");
            auto* item = new QStandardItem(info.value("course_name").toString());
            item->setData(info.value("course_id").toString(), Qt::UserRole + 1);
            item->setData(start, Qt::UserRole + 2);
            item->setData(day, Qt::UserRole + 3);
            item->setData(day + QString::number(start), Qt::UserRole + 4);
            item->setData(net, Qt::UserRole + 5);
            if (net.isEmpty() && info.value("host_uid").toInt() == 10001) ++incomplete;
            items.append(item);
        }
        for (QStandardItem* item : items) model.appendRow(item);
        model.sort(0);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["incomplete"] = incomplete;
}
BENCHMARK(BM_QJsonDocumentToSortedStandardItemModel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The objects' destruction lines would go to the log file in the program; here they go nowhere.
    qInstallMessageHandler(quiet);
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t","phoneno":"13800000001"})");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
