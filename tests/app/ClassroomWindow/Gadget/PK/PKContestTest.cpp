// The team contest over the recording fake facade: the packed member record, the seeded team draw and
// its packages, reading the room's entries, the teacher's praise accounting and its own echoes, the
// contest's close and result, the panel's bar widths, slide and badge, and the member tables.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <deque>

#include "../../../Common/ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableModel.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableSortFilter.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableView.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "ClassroomWindow/Gadget/PK/PKProgressWidget.h"
#include "ClassroomWindow/Gadget/PK/PKResultWidget.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

QByteArray packed(std::initializer_list<PKUserInfo> records) {
    QByteArray out;
    for (const PKUserInfo& record : records) {
        char bytes[PKUserInfo::kPackedSize];
        record.writePacked(bytes);
        out.append(bytes, PKUserInfo::kPackedSize);
    }
    return out;
}

PKUserInfo info(quint32 uid, int group, int praise = 0) {
    PKUserInfo out;
    out.uid = uid;
    out.group = static_cast<quint8>(group);
    out.praise = static_cast<quint16>(praise);
    return out;
}

PKMetaSyncCmd meta(int red, int blue, bool available = true) {
    PKMetaSyncCmd cmd;
    cmd.available = available;
    cmd.groups = {PKGroupScore{0, red}, PKGroupScore{1, blue}};
    return cmd;
}

class PKContestTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        PLoginManager::getInstance()->updateLoginInfo(QByteArrayLiteral("{\"uid\":777}"));
        PKGroupMember::get()->clear();
        host = std::make_unique<QWidget>();
        host->resize(1600, 900);
        canvas = new CanvasView(ClassModeLive, host.get());
        canvas->resize(1600, 900);
        host->show();
        clearCalls();
    }
    void TearDown() override {
        host.reset();
        PKGroupMember::get()->clear();
        CanvasTest::CanvasFixture::TearDown();
    }
    // The members in the room besides the local one, in ascending uid: students unless named.
    void room(const std::vector<unsigned>& students, const std::vector<unsigned>& teachers = {}) {
        std::map<unsigned, Parlo::UserInfo> members;
        for (unsigned uid : students) members[uid] = BoardTest::member(uid, Role::Student, "n" + std::to_string(uid));
        for (unsigned uid : teachers) members[uid] = BoardTest::member(uid, Role::Teacher, "t");
        setRemoteMembers(members);
    }
    // A handler whose draws come from `bits` (each value's top bit), in order.
    void seed(PKKVHandler& handler, std::deque<quint32> values) {
        auto shared = std::make_shared<std::deque<quint32>>(std::move(values));
        handler.setRandomSource([shared] {
            if (shared->empty()) return quint32(0);
            const quint32 v = shared->front();
            shared->pop_front();
            return v;
        });
    }
    std::vector<std::pair<unsigned, int>> packageWrites() const {
        std::vector<std::pair<unsigned, int>> out;
        for (const auto& call : fake()->callsNamed("kv_set")) {
            const unsigned key = static_cast<unsigned>(call.args.at(0));
            if ((key >> 24) == 0x0A) out.push_back({key, static_cast<int>(call.args.at(1))});
        }
        return out;
    }
    std::vector<PKMetaSyncCmd> metaWrites() const {
        std::vector<PKMetaSyncCmd> out;
        for (const auto& entry : kvSets()) {
            if (entry.first != 0x09000000u) continue;
            if (auto* cmd = dynamic_cast<PKMetaSyncCmd*>(entry.second.get())) out.push_back(*cmd);
        }
        return out;
    }

    std::unique_ptr<QWidget> host;
    CanvasView* canvas = nullptr;
};

TEST_F(PKContestTest, MemberRecordPacksToGoldenBytes) {
    const PKUserInfo record = info(0x04030201, 1, 0x0605);
    char bytes[7];
    record.writePacked(bytes);
    EXPECT_EQ(QByteArray(bytes, 7), QByteArray::fromHex("01020304010506"));
    PKUserInfo back;
    EXPECT_EQ(+back.uid, 0u);
    EXPECT_EQ(+back.group, 0xFF);
    EXPECT_EQ(back.signedGroup(), -1);
    back.readPacked(bytes, 7);
    EXPECT_EQ(back, record);
    // A short copy keeps the start values of the bytes it lacks.
    PKUserInfo partial;
    partial.readPacked(bytes, 4);
    EXPECT_EQ(+partial.uid, 0x04030201u);
    EXPECT_EQ(+partial.group, 0xFF);
    EXPECT_EQ(+partial.praise, 0);
}

TEST_F(PKContestTest, SeededTeamDraw) {
    struct Row {
        std::vector<unsigned> students;
        std::vector<unsigned> teachers;
        std::deque<quint32> draws;
        std::vector<int> groups;  // by ascending uid of the students
    };
    const Row rows[] = {
        {{11, 12}, {}, {0x80000000u}, {1, 0}},
        {{11, 12}, {}, {0x7FFFFFFFu}, {0, 1}},
        // Pairs in list order, each split; the fifth takes the current bit.
        {{11, 12, 13, 14, 15}, {}, {0x80000000u, 0x00000001u, 0xC0000000u}, {1, 0, 0, 1, 1}},
        // A teacher between two students breaks no pair.
        {{11, 13}, {12}, {0x00000000u}, {0, 1}},
    };
    for (const Row& row : rows) {
        PKGroupMember::get()->clear();
        room(row.students, row.teachers);
        clearCalls();
        PKKVHandler handler(nullptr);
        seed(handler, row.draws);
        QSignalSpy added(&handler, &PKKVHandler::newPackageAdded);
        handler.pushAllKV();
        ASSERT_EQ(handler.packages().size(), 1u);
        const auto members = handler.packages().at(0).userInfoMap();
        ASSERT_EQ(members.size(), row.students.size());
        for (size_t i = 0; i < row.students.size(); ++i) {
            EXPECT_EQ(members.at(row.students[i]).signedGroup(), row.groups[i]) << row.students.size() << " " << i;
            EXPECT_EQ(PKGroupMember::get()->groupToMemberUid(row.students[i]), row.groups[i]);
        }
        for (unsigned teacher : row.teachers) EXPECT_EQ(PKGroupMember::get()->groupToMemberUid(teacher), -1);
        EXPECT_EQ(added.count(), 1);
        // The meta first, then the package.
        const auto sets = fake()->callsNamed("kv_set");
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets.at(0).args.at(0), 0x09000000);
        EXPECT_EQ(sets.at(1).args.at(0), 0x0A000000);
        EXPECT_EQ(sets.at(1).args.at(1), 7 * static_cast<long long>(row.students.size()));
    }
    // 129 students: the first 128 in package 0, the last in package 1.
    std::vector<unsigned> many;
    for (unsigned i = 0; i < 129; ++i) many.push_back(2000 + i);
    room(many);
    clearCalls();
    PKKVHandler handler(nullptr);
    handler.pushUserInfo();
    EXPECT_EQ(packageWrites(), (std::vector<std::pair<unsigned, int>>{{0x0A000000u, 896}, {0x0A000001u, 7}}));
    ASSERT_EQ(handler.packages().size(), 2u);
    EXPECT_EQ(handler.packages().at(1).members.begin()->first, 2128u);
    // Team sizes differ by at most one.
    int red = 0;
    for (const auto& package : handler.packages())
        for (const auto& member : package.second.members) red += member.second.group == 0;
    EXPECT_LE(std::abs(red - (129 - red)), 1);
}

TEST_F(PKContestTest, EmptyRoomWritesOnlyTheMeta) {
    room({});
    PKKVHandler handler(nullptr);
    handler.pushAllKV();
    EXPECT_EQ(metaWrites().size(), 1u);
    EXPECT_TRUE(packageWrites().empty());
    EXPECT_TRUE(handler.packages().empty());
}

TEST_F(PKContestTest, PraiseAccounting) {
    room({11, 12});
    PKKVHandler handler(nullptr);
    seed(handler, {0x00000000u});  // 11 red, 12 blue
    handler.pushAllKV();
    clearCalls();
    QSignalSpy updated(&handler, &PKKVHandler::userInfoUpdated);
    handler.updateInfoOnUserPraised(12);
    EXPECT_EQ(packageWrites(), (std::vector<std::pair<unsigned, int>>{{0x0A000000u, 14}}));
    ASSERT_EQ(metaWrites().size(), 1u);
    EXPECT_EQ(metaWrites().at(0).groups.at(1).praise_count, 1);
    EXPECT_EQ(handler.getTeamScore(0), 0);
    EXPECT_EQ(handler.getTeamScore(1), 1);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).value<PKUserInfo>(), info(12, 1, 1));
    // A praise for a non-member writes nothing.
    clearCalls();
    handler.updateInfoOnUserPraised(99);
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(handler.getTeamScore(2), 0);
    EXPECT_EQ(handler.getTeamScore(-1), 0);

    // A member's praise wraps at 16 bits.
    PKKVHandler read(nullptr);
    read.readUserInfo(0, packed({info(11, 0, 65535)}));
    read.updateInfoOnUserPraised(11);
    EXPECT_EQ(+read.packages().at(0).members.at(11).praise, 0);
    EXPECT_EQ(read.getTeamScore(0), 1);

    // The close deletes both keys and starts over.
    clearCalls();
    handler.deleateAllKV();
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{0x09000000u, 0x0A000000u}));
    EXPECT_TRUE(handler.isPKAvailable());
    EXPECT_EQ(handler.getTeamScore(0), 0);
    EXPECT_EQ(handler.getTeamScore(1), 0);
    EXPECT_TRUE(handler.packages().empty());
}

TEST_F(PKContestTest, ReadingPackageEntries) {
    PKKVHandler handler(nullptr);
    QSignalSpy added(&handler, &PKKVHandler::newPackageAdded);
    QSignalSpy updated(&handler, &PKKVHandler::userInfoUpdated);
    QSignalSpy local(&handler, &PKKVHandler::localUserInfoUpdated);
    handler.readUserInfo(0, packed({info(11, 0), info(777, 1), info(13, 1)}));
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(local.count(), 1);
    EXPECT_EQ(PKGroupMember::get()->groupToMemberUid(777), 1);
    // Read again with one praise changed: one update, for that record; the local record every time.
    handler.readUserInfo(0, packed({info(11, 0, 2), info(777, 1), info(13, 1)}));
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).value<PKUserInfo>(), info(11, 0, 2));
    EXPECT_EQ(local.count(), 2);
    // An unknown uid in an existing package is registered (its tile marked) but not added.
    handler.readUserInfo(0, packed({info(50, 1, 4)}));
    EXPECT_EQ(handler.packages().at(0).members.count(50), 0u);
    EXPECT_EQ(PKGroupMember::get()->groupToMemberUid(50), 1);
    // A 10-byte value: one record, the 3 trailing bytes dropped.
    handler.readUserInfo(3, packed({info(60, 0)}) + QByteArray("\x01\x02\x03", 3));
    ASSERT_EQ(handler.packages().count(3), 1u);
    EXPECT_EQ(handler.packages().at(3).members.size(), 1u);
    EXPECT_EQ(handler.packages().at(3).members.count(60), 1u);
    // An empty value still makes (and announces) a package.
    handler.readUserInfo(4, QByteArray());
    EXPECT_EQ(handler.packages().count(4), 1u);
    EXPECT_EQ(added.count(), 3);
    // A meta with a longer step skips the bytes past 7; a nonsense one falls back to 7.
    PKMetaSyncCmd wide = meta(0, 0);
    wide.user_info_length = 9;
    handler.readMetaData(wide);
    handler.readUserInfo(5, packed({info(70, 1)}) + "xx" + packed({info(71, 0)}) + "yy");
    EXPECT_EQ(handler.packages().at(5).members.size(), 2u);
    EXPECT_EQ(handler.packages().at(5).members.at(71).signedGroup(), 0);
    wide.user_info_length = -3;
    handler.readMetaData(wide);
    handler.readUserInfo(6, packed({info(80, 1)}));
    EXPECT_EQ(handler.packages().at(6).members.count(80), 1u);
}

TEST_F(PKContestTest, TeacherIgnoresItsOwnEchoesAndRejoinCountsOn) {
    room({11, 12});
    auto* teacher = new PKTeacherObject(canvas);
    teacher->handler()->setRandomSource([] { return quint32(0); });  // 11 red, 12 blue
    teacher->startupPK();
    const QByteArray firstPackage = QByteArray::fromStdString(fake()->callsNamed("kv_set").back().data);
    emit ZoneFrameWrapper::GetInstance()->signal_on_user_praised(11);
    emit ZoneFrameWrapper::GetInstance()->signal_on_user_praised(11);
    EXPECT_EQ(teacher->handler()->getTeamScore(0), 2);
    // The room's late copies of the first writes roll nothing back.
    teacher->onMetaUpdated(meta(0, 0));
    teacher->onUserInfoPackageUpdated(0, firstPackage);
    emit ZoneFrameWrapper::GetInstance()->signal_on_user_praised(11);
    EXPECT_EQ(teacher->handler()->getTeamScore(0), 3);
    EXPECT_EQ(+teacher->handler()->packages().at(0).members.at(11).praise, 3);
    // Each participant is listed once.
    EXPECT_EQ(teacher->panel()->bar()->table(0)->sourceModel()->rowCount(), 1);
    EXPECT_EQ(teacher->panel()->bar()->table(1)->sourceModel()->rowCount(), 1);
    delete teacher;

    // A teacher who rejoins takes the entries once from the sync, then counts on.
    auto* back = new PKTeacherObject(canvas);
    back->onUserInfoPackageUpdated(0, packed({info(11, 0, 3), info(12, 1)}));
    back->onMetaUpdated(meta(3, 0));
    EXPECT_TRUE(back->panel()->isVisible());
    clearCalls();
    emit ZoneFrameWrapper::GetInstance()->signal_on_user_praised(12);
    EXPECT_EQ(back->handler()->getTeamScore(0), 3);
    EXPECT_EQ(back->handler()->getTeamScore(1), 1);
    ASSERT_EQ(metaWrites().size(), 1u);
    EXPECT_EQ(metaWrites().at(0).groups.at(0).praise_count, 3);
    back->onMetaUpdated(meta(3, 0));
    EXPECT_EQ(back->handler()->getTeamScore(1), 1);
    delete back;
}

TEST_F(PKContestTest, CloseShowsTheResultAndClearsTheTeams) {
    struct Row {
        int red, blue;
        PKResultWidget::Result result;
        const char* picture;
    };
    const Row rows[] = {{3, 3, PKResultWidget::Tied, "PKResultTied"},
                        {0, 1, PKResultWidget::BlueTeamVictory, "PKResultBlueTeamVictory"},
                        {5, 2, PKResultWidget::RedTeamVictory, "PKResultRedTeamVictory"}};
    PKResultWidget::setLifetimeMs(200);
    for (const Row& row : rows) {
        auto* student = new PKStudentObject(canvas);
        student->onUserInfoPackageUpdated(0, packed({info(11, 0), info(12, 1)}));
        student->onMetaUpdated(meta(row.red, row.blue));
        EXPECT_EQ(PKGroupMember::get()->size(), 2);
        student->closePK();
        EXPECT_EQ(PKGroupMember::get()->size(), 0);
        auto* result = canvas->findChild<PKResultWidget*>();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->picture()->objectName(), QLatin1String(row.picture));
        EXPECT_EQ(result->redScore()->text(), QString::number(row.red));
        EXPECT_EQ(result->blueScore()->text(), QString::number(row.blue));
        EXPECT_EQ(result->redScore()->pos(), QPoint(180, 162));
        EXPECT_EQ(result->blueScore()->pos(), QPoint(252, 162));
        EXPECT_EQ(result->x(), canvas->width() / 2 - 230);
        QSignalSpy timeout(result, &PKResultWidget::resultTimeout);
        QPointer<PKResultWidget> watched(result);
        delete student;
        // The window outlives its contest until its time is over.
        EXPECT_TRUE(watched);
        EXPECT_TRUE(SkyvaneTest::waitForSignal(timeout));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(watched);
    }
    PKResultWidget::setLifetimeMs(PKResultWidget::kLifetimeMs);
    EXPECT_EQ(PKObject::resultTop(1920), 172);
    EXPECT_EQ(PKObject::resultTop(2560), 229);
    // A finished contest shows nothing and ignores packages.
    auto* over = new PKStudentObject(canvas);
    over->onMetaUpdated(meta(1, 1, false));
    over->onUserInfoPackageUpdated(0, packed({info(11, 0)}));
    EXPECT_TRUE(over->handler()->packages().empty());
    EXPECT_FALSE(over->panel()->isVisible());
    delete over;
}

TEST_F(PKContestTest, BarWidths) {
    struct Row {
        int width, red, blue, redWidth, blueWidth;
    };
    const Row rows[] = {{596, 0, 0, 147, 147}, {596, 1, 0, 286, 8}, {596, 1, 3, 73, 221},
                        {596, 1, 99, 8, 286},  {596, 0, 5, 8, 286}, {794, 2, 2, 246, 246}};
    for (const Row& row : rows) {
        EXPECT_EQ(PKProgressWidget::partWidths(row.width, row.red, row.blue),
                  std::make_pair(row.redWidth, row.blueWidth))
            << row.width << " " << row.red << ":" << row.blue;
    }
    EXPECT_EQ(PKMainWidget::scaledWidth(1920), 596);
    EXPECT_EQ(PKMainWidget::scaledWidth(1280), 596);
    EXPECT_EQ(PKMainWidget::scaledWidth(2560), 794);
    EXPECT_EQ(PKMainWidget::scaledWidth(3840), 1192);
}

TEST_F(PKContestTest, PanelScoresSlideAndBadge) {
    becomes(Role::Student);
    auto* student = new PKStudentObject(canvas);
    // The package first (as on joining): the badge is made hidden.
    student->onUserInfoPackageUpdated(0, packed({info(777, 1), info(12, 0)}));
    ASSERT_TRUE(student->badge());
    EXPECT_EQ(student->badge()->objectName(), QStringLiteral("PKBlueTeamLabel"));
    EXPECT_FALSE(student->badge()->isVisible());
    // The meta shows the panel; its move places and shows the badge right of it.
    student->onMetaUpdated(meta(1, 3));
    PKMainWidget* panel = student->panel();
    ASSERT_TRUE(panel->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->pos(), QPoint(canvas->width() / 2 - panel->width() / 2, 5));
    EXPECT_EQ(panel->bar()->scoreLabel(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(panel->bar()->scoreLabel(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(panel->bar()->targetWidths(), PKProgressWidget::partWidths(panel->width(), 1, 3));
    EXPECT_TRUE(student->badge()->isVisible());
    EXPECT_EQ(student->badge()->pos(), QPoint(panel->x() + panel->width() + 10, panel->y()));
    // The next package names the sides and a red record renames the badge to the left.
    student->onUserInfoPackageUpdated(0, packed({info(777, 1, 1), info(12, 0)}));
    EXPECT_EQ(panel->bar()->teamButton(0)->text(), Locale::Text("IDS_OTHER_SIDE") + Locale::Text("IDS_RED_TEAM"));
    EXPECT_EQ(panel->bar()->teamButton(1)->text(), Locale::Text("IDS_OUR_SIDE") + Locale::Text("IDS_BLUE_TEAM"));
    student->onLocalUserInfoUpdated(info(777, 0));
    EXPECT_EQ(student->badge()->objectName(), QStringLiteral("PKRedTeamLabel"));
    EXPECT_EQ(student->badge()->pos(), QPoint(panel->x() - 34 - 10, panel->y()));
    panel->updateTeamMessage(2);
    EXPECT_EQ(panel->bar()->teamButton(0)->text(), Locale::Text("IDS_OUR_SIDE") + Locale::Text("IDS_RED_TEAM"));

    // The toggle slides the panel up in 150 ms, renames itself, and the badge follows.
    QSignalSpy in(panel, &PKMainWidget::signalOnToggleIn);
    QTest::mouseClick(panel->toggle(), Qt::LeftButton);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(in));
    EXPECT_EQ(panel->y(), -34);
    EXPECT_TRUE(panel->isToggleInState());
    EXPECT_EQ(panel->toggle()->objectName(), QStringLiteral("PKMainWidgetToggleOutButton"));
    EXPECT_EQ(student->badge()->y(), -34);
    // A resize while up re-centres it and keeps its y.
    canvas->resize(1400, 900);
    student->onCanvasResize();
    EXPECT_EQ(panel->pos(), QPoint(700 - panel->width() / 2, -34));
    QSignalSpy out(panel, &PKMainWidget::signalOnToggleOut);
    QTest::mouseClick(panel->toggle(), Qt::LeftButton);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(out));
    EXPECT_EQ(panel->y(), 5);
    EXPECT_EQ(panel->toggle()->objectName(), QStringLiteral("PKMainWidgetToggleInButton"));

    // The red button opens the red table 10 px under it, centred; a second click closes it.
    QPushButton* red = panel->bar()->teamButton(0);
    PKGroupTableView* table = panel->bar()->table(0);
    QSignalSpy clicked(panel, &PKMainWidget::clicked);
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_TRUE(table->isVisible());
    const QPoint under = red->mapTo(canvas, QPoint(0, 0));
    EXPECT_EQ(table->pos(), QPoint(under.x() + red->width() / 2 - table->width() / 2, under.y() + red->height() + 10));
    EXPECT_EQ(panel->bar()->arrow(0)->objectName(), QStringLiteral("PKProgressWidgetListDropUp"));
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(panel->bar()->arrow(0)->objectName(), QStringLiteral("PKProgressWidgetListDropDown"));
    QPointer<PKMainWidget> gone(panel);
    QPointer<QLabel> badge(student->badge());
    QPointer<PKGroupTableView> tableGone(table);
    delete student;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(badge);
    EXPECT_FALSE(tableGone);
}

// A member's name that is markup: the table shows it as a cell's plain text, and its tool tip, which Qt
// takes for markup when it looks like markup, shows it as written too.
TEST_F(PKContestTest, AMarkupNameShowsAsWrittenInTheTableAndItsToolTip) {
    const std::string markup = "<img src=http://127.0.0.1:9/x.png width=900>";
    setRemoteMembers(
        {{3, BoardTest::member(3, Role::Student, markup)}, {5, BoardTest::member(5, Role::Student, "n5")}});
    PKGroupTableView view(nullptr);
    PKGroupTableModel* model = view.sourceModel();
    view.appendRows({info(3, 0), info(5, 0)});
    ASSERT_EQ(model->rowCount(), 2);
    const QString tip = model->data(model->index(0, 0), Qt::ToolTipRole).toString();
    EXPECT_EQ(SkyvaneTest::shownToolTip(tip), QString::fromStdString(markup));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("   ") + QString::fromStdString(markup));
    // A plain name's tip is the name itself.
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ToolTipRole).toString(), QStringLiteral("n5"));
}

TEST_F(PKContestTest, MemberTables) {
    room({3, 5, 7});
    PKGroupTableView view(nullptr);
    PKGroupTableModel* model = view.sourceModel();
    // 9 is not in the room when the package arrives.
    view.appendRows({info(3, 0), info(5, 0), info(7, 0), info(9, 0)});
    ASSERT_EQ(model->rowCount(), 4);
    const QAbstractItemModel* shown = view.model();
    EXPECT_EQ(shown->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("   n3"));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("n3"));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
    EXPECT_EQ(model->data(model->index(0, 1), PKGroupTableModel::kOrderRole).toInt(), 0);
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model->data(model->index(4, 0), Qt::DisplayRole).isValid());
    const auto names = [shown] {
        QStringList out;
        for (int r = 0; r < shown->rowCount(); ++r) out << shown->index(r, 0).data(Qt::ToolTipRole).toString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"n3", "n5", "n7"}));
    // Praise order: the most praised first, equal counts in the order of addition.
    view.updateRow(info(7, 0, 2));
    view.updateRow(info(5, 0, 1));
    EXPECT_EQ(names(), (QStringList{"n7", "n5", "n3"}));
    EXPECT_EQ(shown->index(0, 1).data().toInt(), 2);
    view.updateRow(info(42, 0, 9));  // no row: ignored
    EXPECT_EQ(model->rowCount(), 4);
    // Leave and rejoin: hidden, then back with its name and count.
    const Parlo::UserInfo five = BoardTest::member(5, Role::Student, "n5");
    emit ZoneFrameWrapper::GetInstance()->signal_on_del_user(five);
    EXPECT_EQ(names(), (QStringList{"n7", "n3"}));
    emit ZoneFrameWrapper::GetInstance()->signal_on_remote_user_add(five);
    EXPECT_EQ(names(), (QStringList{"n7", "n5", "n3"}));
    // The absent member shows up when joining, with the name the join brings.
    emit ZoneFrameWrapper::GetInstance()->signal_on_remote_user_add(BoardTest::member(9, Role::Student, "late"));
    EXPECT_EQ(names(), (QStringList{"n7", "n5", "n3", "late"}));
    // The same package again lists nobody twice.
    view.appendRows({info(3, 0), info(5, 0, 1)});
    EXPECT_EQ(model->rowCount(), 4);
}

}  // namespace
