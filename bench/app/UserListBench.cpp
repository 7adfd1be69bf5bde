// The user-list dialog's hot paths beside plain Qt doing the same job: the in-room model's refresh of
// 200 and 1,000 members with the nickname and group filters on (against a plain QAbstractTableModel
// reset over a QVector of the same records, filtered the same way), painting 20 visible rows of the
// in-room table (against a plain QTableView of texts), and the roster proxy's sort and filter over
// 2,000 entries (against a QSortFilterProxyModel over a QStandardItemModel with the same keys).
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVector>

#include <benchmark/benchmark.h>

#include <string>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "ClassroomWindow/UserList/UserListTable.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPinYinEngine.h"
#include "Common/ui/PSortFilterProxyModel.h"
#include "Common/ui/RORirode.h"
#include "model/course/PCourseUserManager.h"
#include "model/user/PUserManager.h"

namespace {

// Entry i joins group i % 4, so "G3" is the one group name that kGroupFilter below leaves out.
constexpr int kGroups = 4;
constexpr int kRosterEntries = 2000;
constexpr int kVisibleRows = 20;
// Every tenth member's nickname holds the filter text; three of the four groups are accepted.
const QString kNameFilter = QStringLiteral("7");
const QStringList kGroupFilter{QStringLiteral("G0"), QStringLiteral("G1"), QStringLiteral("G2")};

// Builds a record from i alone, so both refresh benchmarks work on the same members. Uids start at
// 100, clear of the teacher's uid 1 set in main(). For example, member(7) has uid 107, identity 6,
// nickname "member7", group "G3" (7 % 4 = 3) and no state bits, since 7 % 3 is 1.
Parlo::UserInfo member(int i) {
    Parlo::UserInfo info;
    info.uid = 100 + static_cast<uint32_t>(i);
    // 0, 50, 100 and so on get identity 12. PlainModel applies its group filter to identity 6
    // alone, so these records pass it whatever their group.
    info.identity = i % 50 == 0 ? 12 : 6;
    info.nick_name = "member" + std::to_string(i);
    info.group_name = "G" + std::to_string(i % kGroups);
    info.state_bits = i % 3 == 0 ? static_cast<uint32_t>(Parlo::UserStateStage) : 0u;
    return info;
}

// Installed as the log handler in main(), so a log line raised inside a timed loop ends here
// without any output.
void dropLine(int, const char*) {}

// The plain peer: the same records, the same filter pass, one reset.
class PlainModel : public QAbstractTableModel {
public:
    // A valid parent means a cell is being asked for children; answering zero keeps the table
    // flat, as item views expect.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_visible.size(); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 9; }
    // The column is not looked at, so all nine show the nickname. at() needs a row below
    // rowCount().
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QString::fromStdString(m_visible.at(index.row()).nick_name);
    }
    // Rebuilds m_visible from nothing, copying each record that passes both tests. contains()
    // matches the text anywhere in the nickname: of 200 members 38 have a 7, 16 of those are in
    // G3, and 22 rows remain. With 1,000 members 174 remain.
    void refresh(const QVector<Parlo::UserInfo>& all, const QString& name, const QStringList& groups) {
        // The begin and end calls must enclose the whole change: attached views and proxies drop
        // their indexes at the first and read the rows again after the second.
        beginResetModel();
        m_visible.clear();
        for (const Parlo::UserInfo& info : all) {
            if (info.identity == 6 && !groups.contains(QString::fromStdString(info.group_name))) continue;
            if (!QString::fromStdString(info.nick_name).contains(name)) continue;
            m_visible.append(info);
        }
        endResetModel();
    }

private:
    QVector<Parlo::UserInfo> m_visible;
};

void BM_UserListRefresh(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    Lyn::UserListItemModel model(nullptr);
    // Members and filters are in place before the loop starts, so the time covers the state change
    // and not the loading.
    for (int i = 0; i < members; ++i) model.OnUserAdd(member(i));
    model.SetNameFilter(kNameFilter);
    model.SetGroupNamesFilter(kGroupFilter);
    bool set = true;
    for (auto _ : state) {
        // One member's microphone: a state change, then the refresh every change runs.
        model.OnUserMicStateChange(100 + 7, set);
        // The next pass reports the opposite state, so two calls in a row never carry the same
        // value.
        set = !set;
    }
    // Reported next to the time, so the row count left by the filters can be compared with the one
    // from BM_PlainModelReset.
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_UserListRefresh)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlainModelReset(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    QVector<Parlo::UserInfo> all;
    for (int i = 0; i < members; ++i) all.append(member(i));
    PlainModel model;
    bool set = true;
    for (auto _ : state) {
        // Index 7 is uid 107, the member BM_UserListRefresh changes. Its group G3 is filtered out,
        // so the flipped bit reaches no visible row, yet the full filter pass and reset run all
        // the same.
        all[7].state_bits = set ? (all[7].state_bits | 1u) : (all[7].state_bits & ~1u);
        set = !set;
        model.refresh(all, kNameFilter, kGroupFilter);
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_PlainModelReset)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 20 rows in view, every state cell with its icon, the likes with the praise count.
void BM_UserTablePaint20Rows(benchmark::State& state) {
    // Declared before the table that points to it, so it is destroyed after the table.
    Lyn::UserListItemModel model(nullptr);
    for (int i = 0; i < kVisibleRows; ++i) {
        // Starting at 1 leaves out member(0), which has identity 12, so all twenty rows have
        // identity 6.
        Parlo::UserInfo info = member(i + 1);
        // Replaces the bits member() chose: the stage bit goes on all rows and the microphone bit
        // on odd i, which makes ten of the twenty.
        info.state_bits = Parlo::UserStateStage | (i % 2 ? static_cast<uint32_t>(Parlo::UserStateMic) : 0u);
        model.OnUserAdd(info);
    }
    Lyn::UserListTable table;
    table.SetModel(&model);
    table.resize(820, 30 + kVisibleRows * Lyn::UserListTable::kRowHeight);
    table.show();
    // Delivers the pending show, resize and layout events now, so the first timed repaint does not
    // pay for them.
    QApplication::processEvents();
    // repaint() paints before it returns. update() would just post a request, and no event loop
    // runs here to carry it out.
    for (auto _ : state) table.viewport()->repaint();
}
BENCHMARK(BM_UserTablePaint20Rows)->Unit(benchmark::kMillisecond);

void BM_PlainTablePaint20Rows(benchmark::State& state) {
    QStandardItemModel model(kVisibleRows, 9);
    for (int r = 0; r < kVisibleRows; ++r) {
        // setItem() hands the item to the model, which deletes all 180 with itself.
        for (int c = 0; c < 9; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("member%1").arg(r)));
    }
    QTableView table;
    table.setModel(&model);
    // The same row height and widget size as in BM_UserTablePaint20Rows, so both views have twenty
    // rows to paint.
    table.verticalHeader()->setDefaultSectionSize(Lyn::UserListTable::kRowHeight);
    table.resize(820, 30 + kVisibleRows * Lyn::UserListTable::kRowHeight);
    table.show();
    QApplication::processEvents();
    for (auto _ : state) table.viewport()->repaint();
}
BENCHMARK(BM_PlainTablePaint20Rows)->Unit(benchmark::kMillisecond);

// Builds the server's reply as JSON text, so the roster goes in through the manager's own parsing.
// The surname changes with each entry, the given name with each seventh, and a number below 97
// follows: entry 9 is surname 9, given name 9 / 7 = 1 and "9", which gives 周芳9.
QByteArray rosterReply() {
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰");
    QJsonArray members;
    for (int i = 0; i < kRosterEntries; ++i) {
        const QString name = QString(surnames.at(i % surnames.size())) + given.at((i / 7) % given.size()) +
                             QString::number(i % 97);
        // Uids run from 1000 to 2999 without repeats. Entries divisible by three are online, 667
        // of the 2,000.
        members.append(QJsonObject{{"uid", 1000 + i},
                                   {"identity", 6},
                                   {"name", name},
                                   {"nick_name", name},
                                   {"is_online", i % 3 == 0 ? 1 : 0},
                                   {"online_duration", i},
                                   {"class_group_name", QStringLiteral("G%1").arg(i % kGroups)},
                                   {"device_info", QJsonObject{{"brand", "Apple"}, {"model", "Mac"}, {"ver", "1.0"},
                                                               {"sys_ver", "14"}, {"sys_type", 70}, {"net_type", 6},
                                                               {"client_type", 2}}}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"members", members}}).toJson(QJsonDocument::Compact);
}

// Sort by the model's keys and filter by name text and online state, from a fresh proxy each time.
void BM_RosterProxySortFilter(benchmark::State& state) {
    // The roster stays in the manager after this benchmark ends, and BM_PlainProxySortFilter reads
    // it from there.
    PCourseUserManager::getInstance()->onRequestStudensFinished(true, rosterReply());
    PClassUserListTableModel model(nullptr);
    for (auto _ : state) {
        PSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(PClassUserListTableModel::NameColumn);
        proxy.sort(0, Qt::AscendingOrder);
        proxy.setFilterRegExp(QRegExp(QStringLiteral("1"), Qt::CaseInsensitive, QRegExp::FixedString));
        proxy.doFilter(PClassUserListTableModel::OnlineColumn, {QVariant(true)}, true);
        benchmark::DoNotOptimize(proxy.rowCount());
        state.counters["rows"] = proxy.rowCount();
    }
}
BENCHMARK(BM_RosterProxySortFilter)->Unit(benchmark::kMillisecond);

void BM_PlainProxySortFilter(benchmark::State& state) {
    // The same keys as strings: the online flag and the pinyin of the name, then the position.
    QStandardItemModel model(kRosterEntries, 8);
    // Uses the roster that BM_RosterProxySortFilter loaded. That benchmark is registered earlier
    // and therefore runs first, an order to keep.
    const auto& roster = PCourseUserManager::getInstance()->getAllStudents();
    for (int r = 0; r < roster.size(); ++r) {
        const StudentInfo& info = *roster.at(r);
        auto* name = new QStandardItem(info.name);
        QString key;
        for (const auto& pair : info.nameSortData.data) key += pair.first.toString() + pair.second.toString();
        // The padded row number settles ties: keys are compared as text, so row 9 as "000009"
        // stays ahead of row 10 as "000010", while a bare "9" would sort after "10".
        name->setData(key + QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')), Qt::UserRole);
        model.setItem(r, 1, name);
        auto* online = new QStandardItem(info.is_online == 1 ? QStringLiteral("在线") : QStringLiteral("离线"));
        model.setItem(r, 3, online);
    }
    class Proxy : public QSortFilterProxyModel {
    protected:
        // Tests the online text first, so the base class matches the name pattern just for rows
        // that are online.
        bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
            return sourceModel()->index(row, 3, parent).data().toString() == QStringLiteral("在线") &&
                   QSortFilterProxyModel::filterAcceptsRow(row, parent);
        }
    };
    for (auto _ : state) {
        Proxy proxy;
        proxy.setSourceModel(&model);
        // The name cells hold the sort key under UserRole and the plain name as display text, so
        // sorting reads one and the pattern filter the other.
        proxy.setSortRole(Qt::UserRole);
        proxy.setFilterKeyColumn(1);
        proxy.sort(1, Qt::AscendingOrder);
        proxy.setFilterRegExp(QRegExp(QStringLiteral("1"), Qt::CaseInsensitive, QRegExp::FixedString));
        proxy.invalidate();
        // QSortFilterProxyModel builds its row mapping when it is first asked for, so this call
        // inside the loop makes the filtering and sorting part of the measured time.
        benchmark::DoNotOptimize(proxy.rowCount());
        state.counters["rows"] = proxy.rowCount();
    }
}
BENCHMARK(BM_PlainProxySortFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin on construction. A value
    // already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ruv::setLogHandler(&dropLine);
    RORirode::init();
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    // Loaded before any benchmark runs, ahead of the roster whose names are sorted by pinyin.
    PPinYinEngine::getInstance()->init(QStringLiteral(":/Locales/pinyin.txt"));
    // The local member is the teacher (the model reads the room model's member list).
    Parlo::UserInfo teacher;
    teacher.uid = 1;
    teacher.identity = 9;
    PUserManager::getInstance()->on_local_user_add(teacher);
    // Runs after QApplication has taken its own options out of argc and argv, leaving the
    // benchmark options to be read here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Called while app still exists, as app is destroyed when main() returns.
    PUserManager::getInstance()->uninitialize();
    return 0;
}
