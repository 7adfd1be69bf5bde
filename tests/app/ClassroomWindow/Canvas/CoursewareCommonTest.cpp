// The courseware record, its kinds, the two counters and the standard-space transforms.
#include <gtest/gtest.h>

#include <QDebug>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "CanvasTestSupport.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"

using namespace Lyn;

namespace {

class CoursewareCommonTest : public ::testing::Test {
protected:
    void TearDown() override { SetLocalViewSize(0, 0); }
};

TEST_F(CoursewareCommonTest, FileNamesGiveTheirKinds) {
    const struct {
        const char* name;
        CoursewareType type;
    } cases[] = {{"Lesson.PPTX", CW_SLIDES}, {"pack.zip", CW_SLIDES}, {"clip.MP4", CW_VIDEO},
                 {"scan.jpeg", CW_PICTURE},  {"board.bs", CW_BOARD},  {"page.html", CW_H5},
                 {"report.pdf", CW_PDF},     {"notes.docx", CW_DOCUMENT}, {"song.mp3", CW_AUDIO},
                 {"nodot", CW_NONE},         {"ends.", CW_NONE},      {"data.xyz", CW_NONE}, {"", CW_NONE}};
    for (const auto& c : cases) {
        EXPECT_EQ(CanvasView::GetCWTypeByFileName(QString::fromLatin1(c.name)), c.type) << c.name;
    }
}

TEST_F(CoursewareCommonTest, CountersCountFromTheirValueAndStopAtTheirTop) {
    SetMaxCoursewareId(10);
    EXPECT_EQ(GenerateCoursewareId(), 11);
    EXPECT_EQ(GetCurrMaxCoursewareId(), 11);
    // Ids share 12 bits with element keys: none above 4095 is handed out.
    SetMaxCoursewareId(4094);
    EXPECT_EQ(GenerateCoursewareId(), 4095);
    EXPECT_EQ(GenerateCoursewareId(), 0);
    EXPECT_EQ(GetCurrMaxCoursewareId(), 4095);
    // The z-order stays at its top instead of wrapping below every view.
    SetMaxZOrderId(65534);
    EXPECT_EQ(GenerateZOrderId(), 65535);
    EXPECT_EQ(GenerateZOrderId(), 65535);
    SetMaxZOrderId(1);
    EXPECT_EQ(GenerateZOrderId(), 2);
}

TEST_F(CoursewareCommonTest, TransformsMapToAndFromTheStandardSpace) {
    SetLocalViewSize(0, 0);
    EXPECT_EQ(TransformXToStandard(7), 7);
    EXPECT_EQ(TransformYFromStandard(-9), -9);
    EXPECT_DOUBLE_EQ(TransformXToStandardReal(7.5), 7.5);
    EXPECT_DOUBLE_EQ(TransformYFromStandardReal(3.25), 3.25);
    SetLocalViewSize(1366, 768);
    EXPECT_EQ(GetLocalViewSize(), QSize(1366, 768));
    EXPECT_EQ(TransformXToStandard(7), 98);
    EXPECT_EQ(TransformXToStandard(-7), -98);
    EXPECT_EQ(TransformXFromStandard(19200), 1366);
    EXPECT_NEAR(TransformXToStandardReal(7.0), 98.389, 0.001);
    EXPECT_EQ(TransformYToStandard(768), 10800);
    EXPECT_EQ(TransformYFromStandard(5400), 384);
    // 64-bit products: a large coordinate does not overflow.
    EXPECT_EQ(TransformXToStandard(200000), static_cast<int>(200000LL * 19200 / 1366));
}

TEST_F(CoursewareCommonTest, GameKindsAreOneToThree) {
    CoursewareInfo info;
    for (int kind : {0, 4, -1, -7}) {
        info.game_type = static_cast<GameType>(kind);
        EXPECT_FALSE(info.isGame()) << kind;
    }
    for (int kind : {1, 2, 3}) {
        info.game_type = static_cast<GameType>(kind);
        EXPECT_TRUE(info.isGame()) << kind;
    }
}

TEST_F(CoursewareCommonTest, LogFormListsTheFieldsAsTheDebugStreamDoes) {
    CoursewareInfo info;
    info.id = 12;
    info.zorder = 3;
    info.operable = true;
    info.flags = 2;
    info.uid = 99;
    info.type = CW_PDF;
    info.file_name = QStringLiteral("a.pdf");
    info.bookmark_vec = {CWBookmarkItem{3, QStringLiteral("intro")}, CWBookmarkItem{9, QStringLiteral("end")}};
    EXPECT_EQ(info.toLogString(),
              QStringLiteral("id=12,zorder=3,operable=true,pen_operable=false,flags=2,uid=99,type=2,net_path=\"\","
                             "file_name=\"a.pdf\",original_file_url=\"\",converted_file_url=\"\",zip_file_url=\"\","
                             "bookmark_vec=QVector(pos=3,desc=intro, pos=9,desc=end)"));
    QString streamed;
    QDebug(&streamed) << info;
    EXPECT_EQ(streamed.trimmed(), info.toLogString());
}

class CoursewareRecordTest : public CanvasTest::CanvasFixture {};

TEST_F(CoursewareRecordTest, MetaCommandFillsARecordWithTheCanvasRights) {
    CanvasView canvas(ClassModeLive, nullptr);
    applyRights(&canvas, CanvasTest::Role::Teacher);
    auto cmd = CanvasTest::meta(65537, 65539, CW_SLIDES, QStringLiteral("d.pptx"), 2, QStringLiteral("/p/d.pptx"),
                                QStringLiteral("http://h/d.pptx"));
    cmd->cw_conv_url = QStringLiteral("http://h/conv");
    cmd->cw_package_url = QStringLiteral("http://h/d.zip");
    cmd->bookmark = {CWBookmarkItem{1, QStringLiteral("b")}};
    const CoursewareInfo info = canvas.FillCWInfo(cmd);
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(info.zorder, 3);
    EXPECT_TRUE(info.operable);
    EXPECT_TRUE(info.pen_operable);
    EXPECT_EQ(info.flags, 2u);
    EXPECT_EQ(info.type, CW_SLIDES);
    EXPECT_EQ(info.net_path, QStringLiteral("/p/d.pptx"));
    EXPECT_EQ(info.zip_file_url, QStringLiteral("http://h/d.zip"));
    ASSERT_EQ(info.bookmark_vec.size(), 1);
    EXPECT_FALSE(info.is_public);
    EXPECT_EQ(info.sync_type, 0);
}

TEST_F(CoursewareRecordTest, WrittenMetaCarriesThePackageOnlyForSlides) {
    CanvasView canvas(ClassModeLive, nullptr);
    for (CoursewareType type : {CW_PDF, CW_SLIDES}) {
        clearCalls();
        CoursewareInfo info;
        info.id = 14;
        info.zorder = 5;
        info.type = type;
        info.zip_file_url = QStringLiteral("http://h/p.zip");
        canvas.SyncCreateCWCmd(info);
        const auto sets = kvSets();
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets[0].first, 0x01000000u + 14);
        auto* written = dynamic_cast<CWMetaSyncCmd*>(sets[0].second.get());
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->cw_id, 14);
        EXPECT_EQ(written->cw_package_url, type == CW_SLIDES ? QStringLiteral("http://h/p.zip") : QString());
    }
}

}  // namespace
