// The praise ranking's rows over the room model, the session bridge with the recording fake facade and
// the praise, profile and group endpoints of the loopback service; the avatar downloads from it.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "AccountService.h"
#include "Base/Locale.h"
#include "Common/Camera/Praise/PraiseRankingDownloadSequence.h"
#include "Common/Camera/Praise/PraiseRankingSortProxy.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/core/PPathManager.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/GetPraiseResponse.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"

namespace {

using Lyn::PraiseRankingDownloadSequence;
using Lyn::PraiseRankingTableModel;
using RoomModelTest::member;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

constexpr uint32_t kTeacher = 1;

QJsonArray praiseList(const QList<QPair<uint32_t, int>>& entries) {
    QJsonArray list;
    for (const auto& e : entries) list.append(QJsonObject{{"uid", qint64(e.first)}, {"praise", e.second}});
    return list;
}

class PraiseRankingTableModelTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        course(0, 6);
        joinLocal(member(kTeacher, 9));
        // Profiles and groups the account service knows: "p<uid>" and "g<uid>".
        service().on("POST", "/user/user_info", [this](const ServedRequest& r) {
            if (profileReply) return *profileReply;
            QJsonArray infos;
            for (const QJsonValue v : r.json().value("uids").toArray()) {
                infos.append(QJsonObject{{"uid", v.toInt()},
                                         {"photo_url", service().baseUrl() + QStringLiteral("/photo/%1.png").arg(v.toInt())},
                                         {"nick_name", QStringLiteral("p%1").arg(v.toInt())}});
            }
            return ServedReply::envelope(0, "ok", {{"infos", infos}});
        });
        service().on("POST", "/course/group_info", [](const ServedRequest& r) {
            QJsonArray infos;
            for (const QJsonValue v : r.json().value("uids").toArray()) {
                infos.append(QJsonObject{{"uid", v.toInt()}, {"group_id", 1}, {"group_name", QStringLiteral("g%1").arg(v.toInt())}});
            }
            return ServedReply::envelope(0, "ok", {{"infos", infos}});
        });
        view = std::make_unique<QTableView>();
        model = new PraiseRankingTableModel(&proxy, view.get());
    }
    void TearDown() override {
        view.reset();
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
    }
    // Members in the room, as the fake facade reports them.
    void room(const QList<Parlo::UserInfo>& members) {
        std::map<unsigned int, Parlo::UserInfo> remotes;
        for (const Parlo::UserInfo& m : members) {
            remotes[m.uid] = m;
            join(m);
        }
        fake->setRemoteUsers(remotes);
    }
    void praiseReply(const ServedReply& reply) {
        service().on("POST", "/course/praise", [reply](const ServedRequest&) { return reply; });
    }
    void refresh(const QList<QPair<uint32_t, int>>& entries) {
        praiseReply(ServedReply::envelope(0, "ok", {{"total", 50}, {"praises", praiseList(entries)}}));
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        model->refreshRanking(QStringLiteral("c1"));
        ASSERT_TRUE(waitUntil([&] { return reset.count() == 1; }));
    }
    std::vector<int> ranks() const {
        std::vector<int> out;
        for (const auto& r : model->records()) out.push_back(r.rank);
        return out;
    }
    QString cell(int row, int column) const { return model->index(row, column).data().toString(); }
    int requests(const char* path) { return service().requestsTo(path).size(); }

    std::optional<ServedReply> profileReply;
    QSortFilterProxyModel proxy;
    std::unique_ptr<QTableView> view;
    PraiseRankingTableModel* model = nullptr;
};

TEST_F(PraiseRankingTableModelTest, ThePraiseListBuildsRowsNamedFromTheRoomThenTheService) {
    room({member(7, 6), member(9, 6), member(11, 6)});
    QSignalSpy photos(model, &PraiseRankingTableModel::newUserAdded);
    ASSERT_NO_FATAL_FAILURE(refresh({{7, 0}, {9, 3}, {12, 1}}));
    // The zero entry is skipped; the member outside the room is unknown until the service answers.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->records()[0].uid, 9u);
    EXPECT_EQ(cell(0, 2), QStringLiteral("n9"));
    EXPECT_EQ(model->index(0, 3).data().toInt(), 3);
    EXPECT_EQ(model->index(0, 0).data(PraiseRankingTableModel::RankRole).toUInt(), 0u);
    EXPECT_EQ(cell(1, 2), QString::fromUtf8("未知用户"));
    EXPECT_FALSE(model->index(0, 0).data().isValid());

    // One profile and one group request for all rows.
    ASSERT_TRUE(waitUntil([&] { return cell(1, 2) == QStringLiteral("p12") && cell(1, 1) == QStringLiteral("g12"); }));
    EXPECT_EQ(cell(0, 2), QStringLiteral("p9"));
    EXPECT_EQ(requests("/user/user_info"), 1);
    EXPECT_EQ(requests("/course/group_info"), 1);
    const QJsonObject group = service().requestsTo("/course/group_info").first().json();
    EXPECT_EQ(group.value("courseid").toString(), QStringLiteral("c1"));
    EXPECT_EQ(group.value("uids").toArray(), (QJsonArray{9, 12}));
    ASSERT_EQ(photos.count(), 1);
    EXPECT_EQ(photos.first().first().value<QList<QString>>().size(), 2);
    EXPECT_EQ(model->records()[1].photoUrl, service().baseUrl() + QStringLiteral("/photo/12.png"));
}

TEST_F(PraiseRankingTableModelTest, RolesColoursAndHeaders) {
    room({member(9, 6)});
    ASSERT_NO_FATAL_FAILURE(refresh({{9, 3}}));
    const QModelIndex count = model->index(0, 3);
    EXPECT_EQ(count.data(Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_EQ(count.data(Qt::ForegroundRole).value<QColor>(), QColor("#03B5AD"));
    EXPECT_EQ(model->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor("#1A3D4B"));
    EXPECT_EQ(model->index(0, 2).data(PraiseRankingTableModel::UidRole).toUInt(), 9u);
    EXPECT_EQ(model->index(0, 1).data(PraiseRankingTableModel::PraiseCountRole).toInt(), 3);
    EXPECT_FALSE(model->index(0, 1).data(PraiseRankingTableModel::RankRole).isValid());
    EXPECT_FALSE(model->index(1, 1).data().isValid());
    EXPECT_FALSE(model->parent(model->index(0, 0)).isValid());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("小组"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("昵称"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("点赞数"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
}

TEST_F(PraiseRankingTableModelTest, MedalsGoToTheThreeHighestDistinctCounts) {
    struct Case {
        QList<int> counts;
        std::vector<int> ranks;
    };
    const QList<Case> cases{
        {{5, 5, 3, 2, 1}, {0, 0, 1, 2, -1}},
        {{4, 4, 4}, {0, 0, 0}},
        {{6, 5, 4, 3}, {0, 1, 2, -1}},
        {{3, 4, 5, 6}, {-1, 2, 1, 0}},
        {{1, 9, 1, 7, 8, 2}, {-1, 0, -1, 2, 1, -1}},
    };
    for (const Case& c : cases) {
        QList<QPair<uint32_t, int>> entries;
        for (int i = 0; i < c.counts.size(); ++i) entries << qMakePair(uint32_t(100 + i), c.counts[i]);
        ASSERT_NO_FATAL_FAILURE(refresh(entries));
        EXPECT_EQ(ranks(), c.ranks);
    }
}

// A praise tells the views of the praised row and of the rows whose medal moved, nothing else.
TEST_F(PraiseRankingTableModelTest, APraiseChangesThePraisedRowAndTheRowsWhoseMedalMoved) {
    struct Case {
        int row;
        int count;
        std::vector<std::pair<int, int>> runs;  // first and last row of each change
    };
    const QList<Case> cases{
        {1, 2, {{1, 1}}},          // no medal moves
        {3, 6, {{0, 0}, {2, 4}}},  // a new first: the others step down, the third loses its medal
        {4, 5, {{1, 1}, {3, 4}}},  // ties the first: the ones take the third medal
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(refresh({{100, 5}, {101, 1}, {102, 4}, {103, 1}, {104, 3}}));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        model->doUserPraised(uint32_t(100 + c.row), c.count);
        std::vector<std::pair<int, int>> runs;
        for (const QList<QVariant>& args : changed) {
            const auto first = args.at(0).toModelIndex();
            const auto last = args.at(1).toModelIndex();
            EXPECT_EQ(first.column(), 0);
            EXPECT_EQ(last.column(), PraiseRankingTableModel::kColumnCount - 1);
            runs.emplace_back(first.row(), last.row());
        }
        EXPECT_EQ(runs, c.runs) << "row " << c.row << " to " << c.count;
    }
}

// The ranks and changes of every praise are those of the three highest distinct counts worked out afresh
// over all rows, also after the praise list replaced the rows and after a praise added one: the model's own
// table of counts follows every change of the rows.
TEST_F(PraiseRankingTableModelTest, MedalsFollowEveryPraiseAlsoAfterTheRowsAreReplaced) {
    const auto expectedRanks = [this] {
        std::vector<uint> counts;
        for (const auto& r : model->records()) {
            const uint c = static_cast<uint>(r.praiseCount);
            if (c != 0 && std::find(counts.begin(), counts.end(), c) == counts.end()) counts.push_back(c);
        }
        std::sort(counts.begin(), counts.end(), std::greater<uint>());
        std::vector<int> out;
        for (const auto& r : model->records()) {
            const auto at = std::find(counts.begin(), counts.begin() + std::min<size_t>(counts.size(), 3),
                                      static_cast<uint>(r.praiseCount));
            out.push_back(at == counts.begin() + std::min<size_t>(counts.size(), 3) ? -1 : int(at - counts.begin()));
        }
        return out;
    };
    // One praise; the rows told of it must be the praised one and those whose medal moved.
    const auto praise = [&](uint32_t uid, int count) {
        const std::vector<int> before = ranks();
        int praisedRow = -1;
        for (size_t i = 0; i < model->records().size(); ++i) {
            if (model->records()[i].uid == uid) praisedRow = int(i);
        }
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        model->doUserPraised(uid, count);
        const std::vector<int> after = ranks();
        EXPECT_EQ(after, expectedRanks()) << "uid " << uid << " to " << count;
        if (praisedRow < 0) return;
        std::set<int> told;
        for (const QList<QVariant>& args : changed) {
            for (int row = args.at(0).toModelIndex().row(); row <= args.at(1).toModelIndex().row(); ++row) told.insert(row);
        }
        std::set<int> moved{praisedRow};
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) moved.insert(int(i));
        }
        EXPECT_EQ(told, moved) << "uid " << uid << " to " << count;
    };
    ASSERT_NO_FATAL_FAILURE(refresh({{100, 5}, {101, 4}, {102, 3}, {103, 2}, {104, 2}}));
    praise(103, 3);  // ties the third
    praise(104, 6);  // a new first: everyone steps down, the last medal goes
    praise(100, 6);  // ties the first
    praise(101, 1);  // a medal freed
    praise(102, 0);
    praise(102, -1);  // counts compare as unsigned numbers
    praise(102, 2);
    // Fewer rows with other counts: nothing of the first list's counts may count any longer.
    ASSERT_NO_FATAL_FAILURE(refresh({{100, 1}, {101, 1}, {102, 1}}));
    EXPECT_EQ(ranks(), (std::vector<int>{0, 0, 0}));
    praise(101, 2);
    EXPECT_EQ(ranks(), (std::vector<int>{1, 0, 1}));
    praise(100, 1);
    // A member praised for the first time adds a row; the later praises count it.
    praise(105, 9);
    EXPECT_EQ(ranks(), (std::vector<int>{2, 1, 2, 0}));
    praise(102, 3);
    praise(105, 1);
    praise(101, 1);
    praise(102, 1);
    EXPECT_EQ(ranks(), (std::vector<int>{0, 0, 0, 0}));
}

// The ranking's sort reads its own model's rows directly; its order is the one its roles give, as it is
// over any other model: the higher count first, equal counts by ascending uid, re-sorted on each praise.
TEST_F(PraiseRankingTableModelTest, TheRankingSortOrdersAsItsRolesSay) {
    ASSERT_NO_FATAL_FAILURE(refresh({{107, 2}, {103, 5}, {105, 2}, {101, 7}, {104, 5}, {102, 1}}));
    Lyn::PraiseRankingSortProxy ranking;
    ranking.setSourceModel(model);
    ranking.sort(3, Qt::DescendingOrder);
    // The same rows in a plain item model, sorted by the same proxy class over the roles.
    const auto copy = [this] {
        auto items = std::make_unique<QStandardItemModel>(model->rowCount(), PraiseRankingTableModel::kColumnCount);
        for (int row = 0; row < model->rowCount(); ++row) {
            auto* item = new QStandardItem;
            item->setData(model->records()[size_t(row)].praiseCount, PraiseRankingTableModel::PraiseCountRole);
            item->setData(model->records()[size_t(row)].uid, PraiseRankingTableModel::UidRole);
            items->setItem(row, 3, item);
        }
        return items;
    };
    const auto order = [](const QAbstractItemModel& m) {
        std::vector<uint> uids;
        for (int row = 0; row < m.rowCount(); ++row) uids.push_back(m.index(row, 3).data(PraiseRankingTableModel::UidRole).toUInt());
        return uids;
    };
    const auto byRoles = [&] {
        const auto items = copy();
        Lyn::PraiseRankingSortProxy proxy;
        proxy.setSourceModel(items.get());
        proxy.sort(3, Qt::DescendingOrder);
        return order(proxy);
    };
    EXPECT_EQ(order(ranking), (std::vector<uint>{101, 103, 104, 105, 107, 102}));
    EXPECT_EQ(order(ranking), byRoles());
    for (const auto& step : std::vector<std::pair<uint32_t, int>>{{102, 7}, {107, 8}, {101, 1}, {104, 0}, {105, -1}}) {
        model->doUserPraised(step.first, step.second);
        EXPECT_EQ(order(ranking), byRoles()) << step.first << " to " << step.second;
    }
    EXPECT_EQ(order(ranking), (std::vector<uint>{107, 102, 103, 101, 104, 105}));
}

TEST_F(PraiseRankingTableModelTest, PraisesInClassUpdateOrAddRows) {
    room({member(9, 6), member(10, 6)});
    ASSERT_NO_FATAL_FAILURE(refresh({{9, 3}}));
    ASSERT_TRUE(waitUntil([&] { return requests("/user/user_info") == 1; }));
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // A praise of a listed member changes its row only.
    emit bridge->signal_on_user_praised(9);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->records()[0].praiseCount, 1);  // the room model's count of praises since entry
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    // A praise of a member not yet listed adds a row named from the room, and fetches its profile now
    // (the view is hidden: it is queued for the next show).
    emit bridge->signal_on_user_praised(10);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(cell(1, 2), QStringLiteral("n10"));
    EXPECT_EQ(model->pendingUids(), (QVector<uint32_t>{10}));
    // A member who left is ignored.
    leave(10);
    emit bridge->signal_on_user_praised(10);
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(PraiseRankingTableModelTest, MembersPraisedWhileHiddenAreFetchedInOnePairOnShow) {
    room({member(21, 6), member(22, 6), member(23, 6)});
    ASSERT_NO_FATAL_FAILURE(refresh({}));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(requests("/user/user_info"), 0);  // nothing to ask for
    for (uint32_t uid : {21u, 22u, 23u}) emit bridge->signal_on_user_praised(uid);
    EXPECT_EQ(model->pendingUids(), (QVector<uint32_t>{21, 22, 23}));
    EXPECT_EQ(requests("/user/user_info"), 0);
    // Nothing went out while hidden: the one request the service sees is the one the show makes.
    view->show();
    model->onTableViewShow();
    EXPECT_TRUE(model->pendingUids().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cell(2, 2) == QStringLiteral("p23") && cell(2, 1) == QStringLiteral("g23"); }));
    EXPECT_EQ(requests("/user/user_info"), 1);
    EXPECT_EQ(requests("/course/group_info"), 1);
    EXPECT_EQ(service().requestsTo("/user/user_info").first().json().value("uids").toArray(), (QJsonArray{21, 22, 23}));
    // While shown a new member is fetched at once, alone.
    room({member(24, 6)});
    emit bridge->signal_on_user_praised(24);
    ASSERT_TRUE(waitUntil([&] { return cell(3, 2) == QStringLiteral("p24"); }));
    EXPECT_EQ(service().requestsTo("/user/user_info").last().json().value("uids").toArray(), (QJsonArray{24}));
}

TEST_F(PraiseRankingTableModelTest, BadRepliesKeepTheRows) {
    room({member(9, 6), member(10, 6)});
    ASSERT_NO_FATAL_FAILURE(refresh({{9, 3}, {10, 1}}));
    ASSERT_TRUE(waitUntil([&] { return cell(1, 2) == QStringLiteral("p10"); }));
    struct Case {
        const char* name;
        ServedReply reply;
    };
    const QList<Case> cases{
        {"refused", ServedReply::envelope(27, "no", {{"total", 5}, {"praises", praiseList({{77, 9}})}})},
        {"not json", ServedReply::malformedJson()},
        {"server error", ServedReply::raw(500, "oops")},
        {"dropped", ServedReply().dropped()},
    };
    auto* praiseHelper = model->findChild<Lyn::CourseHttpHelper*>();
    ASSERT_NE(praiseHelper, nullptr);
    for (const Case& c : cases) {
        praiseReply(c.reply);
        const int before = service().requestsTo("/course/praise").size();
        // The model has dealt with the answer once its helper has passed it on, as a reply or a failure.
        QSignalSpy replied(praiseHelper, &Lyn::CourseHttpHelper::getPraiseReply);
        QSignalSpy failed(praiseHelper, &Lyn::CourseHttpHelper::getPraiseNetError);
        model->refreshRanking(QStringLiteral("c1"));
        ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/course/praise").size() > before; })) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !replied.isEmpty() || !failed.isEmpty(); })) << c.name;
        ASSERT_EQ(model->rowCount(), 2) << c.name;
        EXPECT_EQ(cell(0, 2), QStringLiteral("p9")) << c.name;
    }
    // A profile reply with an error code changes no row; one without a row's entry leaves it, and an
    // empty nick name empties it.
    profileReply = ServedReply::envelope(16, "invalid param");
    {
        // The helper logs the answer before it looks at its code.
        SkyvaneNetTest::LogCapture log;
        model->fetchAllPraiseUserInfo();
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("invalid param")); }));
    }
    EXPECT_EQ(cell(0, 2), QStringLiteral("p9"));
    profileReply = ServedReply::envelope(0, "ok", {{"infos", QJsonArray{QJsonObject{{"uid", 10}, {"nick_name", ""}}}}});
    model->fetchAllPraiseUserInfo();
    ASSERT_TRUE(waitUntil([&] { return cell(1, 2).isEmpty(); }));
    EXPECT_EQ(cell(0, 2), QStringLiteral("p9"));
    // A repeated uid gives one row.
    ASSERT_NO_FATAL_FAILURE(refresh({{9, 3}, {9, 4}}));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->records()[0].praiseCount, 4);
}

class PraiseRankingDownloadSequenceTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        PPathManager::getInstance()->setUserId(QStringLiteral("13800000001"));
        // Each test starts with an empty cache (the test home is the process's).
        for (const QFileInfo& f : QDir(PPathManager::getInstance()->getUserCacheRootPath()).entryInfoList(QDir::Files)) {
            QFile::remove(f.absoluteFilePath());
        }
        service().onPrefix("GET", "/photo/", [](const ServedRequest& r) {
            if (r.path.contains("missing")) return ServedReply::raw(404, "not found", "text/plain");
            return ServedReply::raw(200, "PNG:" + r.path, "image/png");
        });
    }
    QString url(const QString& path) { return service().baseUrl() + path; }
};

TEST_F(PraiseRankingDownloadSequenceTest, DownloadsOneAtATimeAndSkipsCachedAndFailedAddresses) {
    PraiseRankingDownloadSequence sequence;
    QSignalSpy finished(&sequence, &PraiseRankingDownloadSequence::taskFinished);
    const QString a = url("/photo/a.png"), b = url("/photo/missing.jpg"), c = url("/photo/c.jpg");
    sequence.addDownloadUrls({a, b, c});
    EXPECT_TRUE(sequence.isDownloading());
    EXPECT_EQ(sequence.pendingUrls().size(), 2);
    // The failed one is logged and the next follows.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2 && !sequence.isDownloading(); }));
    EXPECT_EQ(finished[0].value(0).toString(), PraiseRankingDownloadSequence::cachePathOf(a));
    EXPECT_EQ(finished[1].value(0).toString(), PraiseRankingDownloadSequence::cachePathOf(c));
    QFile file(PraiseRankingDownloadSequence::cachePathOf(a));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("PNG:/photo/a.png"));
    // Cached from before: reported at once, without a request.
    const int before = service().requestsTo("/photo/a.png").size();
    sequence.addDownloadUrls({a});
    EXPECT_EQ(finished.count(), 3);
    EXPECT_EQ(service().requestsTo("/photo/a.png").size(), before);
}

TEST_F(PraiseRankingDownloadSequenceTest, HostileAddressesStayInTheCacheFolderAndApart) {
    const QString cache = QDir::cleanPath(PPathManager::getInstance()->getUserCacheRootPath());
    const QStringList urls{url("/photo/../../../etc/passwd"), url("/photo/..%2F..%2Fx.png"), url("/u1/avatar.png"),
                           url("/u2/avatar.png"), url("/photo/a.png?x=/../../b"), url("/photo/%2e%2e")};
    QSet<QString> names;
    for (const QString& u : urls) {
        const QString path = PraiseRankingDownloadSequence::cachePathOf(u);
        ASSERT_FALSE(path.isEmpty()) << u.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), cache) << u.toStdString();
        EXPECT_TRUE(PPathManager::isInsideFolder(path, cache)) << u.toStdString();
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.(png|jpg|jpeg|gif|bmp|webp)$").match(QFileInfo(path).fileName()).hasMatch())
            << path.toStdString();
        names.insert(path);
    }
    // Equal last segments of two members' addresses no longer share a file.
    EXPECT_EQ(names.size(), urls.size());
    EXPECT_TRUE(PraiseRankingDownloadSequence::cachePathOf(url("/photo/x.exe")).endsWith(".png"));
    for (const QString& bad : {QString(), QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("/photo/a.png")}) {
        EXPECT_TRUE(PraiseRankingDownloadSequence::cachePathOf(bad).isEmpty()) << bad.toStdString();
    }
    // Skipped addresses do not stop the ones behind them.
    PraiseRankingDownloadSequence sequence;
    QSignalSpy finished(&sequence, &PraiseRankingDownloadSequence::taskFinished);
    sequence.addDownloadUrls({QString(), QStringLiteral("file:///etc/passwd"), url("/photo/ok.png")});
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

TEST_F(PraiseRankingDownloadSequenceTest, TheLocalServiceServesTheDemoStudentsAvatars) {
    SkyvaneServers::AccountService accounts;
    accounts.install(service());
    PraiseRankingDownloadSequence sequence;
    QSignalSpy finished(&sequence, &PraiseRankingDownloadSequence::taskFinished);
    QList<QString> urls;
    for (quint32 uid : {SkyvaneServers::AccountService::kDemoStudentUid1, SkyvaneServers::AccountService::kDemoStudentUid2}) {
        const QString path = accounts.accountOf(uid)->photoUrl;
        ASSERT_TRUE(path.startsWith(QStringLiteral("/photo/"))) << uid;
        urls << url(path);
    }
    sequence.addDownloadUrls(urls);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    for (int i = 0; i < 2; ++i) {
        QFile file(finished[i].value(0).toString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("\x89PNG"));
    }
    EXPECT_NE(finished[0].value(0).toString(), finished[1].value(0).toString());
}

}  // namespace
