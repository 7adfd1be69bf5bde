// The sync-command JSON: golden bytes for one command of every type, sub-kind and board-object kind
// (written by hand from the format's tables), round trips, the defaults and widths a reader applies,
// rejections, chat text cut at a character, and the legacy-domain rewrite of URLs.
#include <QJsonDocument>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

using namespace Lyn;

namespace {

// Null when the command is null or of another type; otherwise the result shares ownership with the
// argument.
template <typename T>
std::shared_ptr<T> as(const std::shared_ptr<BaseCmd>& cmd) {
    return std::dynamic_pointer_cast<T>(cmd);
}

// Yields null both for rejected JSON and for a command of another type, so one ASSERT_TRUE on the
// result covers both.
template <typename T>
std::shared_ptr<T> decode(const QByteArray& json) {
    return as<T>(ConvertJsonToSyncCmd(json));
}

// One row of the table: a label printed on failure, a builder that makes a fresh command on each
// call, and the exact bytes expected for it.
struct Golden {
    const char* name;
    std::function<std::unique_ptr<BaseCmd>()> build;
    const char* json;
};

// The caller names T, since it cannot be deduced from a lambda. The command keeps its
// constructor's defaults except where the filler sets a field, so the golden bytes also show those
// defaults.
template <typename T>
std::unique_ptr<BaseCmd> make(const std::function<void(T&)>& fill) {
    auto cmd = std::make_unique<T>();
    fill(*cmd);
    return cmd;
}

// Sets the keys common to board objects. The creator is 9 in every row that uses it, while id and
// z vary, so mixed-up fields would show in the bytes.
template <typename T>
void boardCommon(T& b, qint16 id, qint32 z, qint16 page = 0) {
    b.object_id = id;
    b.z = z;
    b.page = page;
    b.creator_id = 9;
}

// Fills what audio, video and player objects share. The two flags differ, and pos, pos_x and pos_y
// have separate values, so a swapped key changes the output.
template <typename T>
void media(T& m, qint16 id) {
    boardCommon(m, id, 6);
    m.key = 1;
    m.pos = 2;
    m.time = 3;
    m.loop = true;
    m.play = false;
    m.name = QStringLiteral("a.mp3");
    m.url = QStringLiteral("https://u.example/a.mp3");
    m.pos_x = 10;
    m.pos_y = 20;
}

const std::vector<Golden>& goldens() {
    // Built on the first call and then kept, so references and iterators from separate calls
    // belong to the same vector. In the expected text the keys of each object are in alphabetical
    // order, as Qt's JSON objects keep them; a new row must follow that order, not the order of
    // the fields in the class.
    static const std::vector<Golden> table = {
        {"chat", [] { return make<ChatEvent>([](ChatEvent& c) { c.uid = 5; qstrcpy(c.msg, "hi 你好"); }); },
         R"({"data":{"msg":"hi 你好","uid":5},"to_uid":0,"type":1,"ver":1})"},
        {"handup", [] { return make<HandupCmd>([](HandupCmd& c) { c.uid = 3000000000u; }); },
         R"({"data":{"uid":-1294967296},"to_uid":0,"type":2,"ver":1})"},
        {"window state", [] { return make<WindowStateSyncCmd>([](WindowStateSyncCmd& c) { c.state = 2; }); },
         R"({"data":{"state":2},"to_uid":0,"type":3,"ver":1})"},
        {"courseware meta",
         [] {
             return make<CWMetaSyncCmd>([](CWMetaSyncCmd& c) {
                 c.cw_id = 3;
                 c.cw_zorder = 4;
                 c.cw_type = 5;
                 c.cw_flags = 6;
                 c.uid = 7;
                 c.cw_name = QStringLiteral("讲义.pdf");
                 c.cw_netpath = QStringLiteral("/x/讲义.pdf");
                 c.cw_ori_url = QStringLiteral("https://o.example/a");
                 c.cw_conv_url = QStringLiteral("https://c.example/a");
                 c.cw_package_url = QStringLiteral("https://p.example/a.zip");
                 c.bookmark = {{10, QStringLiteral("第一")}, {20, QStringLiteral("say \"x\"")}};
             });
         },
         R"({"data":{"bookmark":[{"desc":"第一","pos":10},{"desc":"say \"x\"","pos":20}],)"
         R"("cw_conv_url":"https://c.example/a","cw_flags":6,"cw_id":3,"cw_name":"讲义.pdf","cw_netpath":"/x/讲义.pdf",)"
         R"("cw_ori_url":"https://o.example/a","cw_package_url":"https://p.example/a.zip","cw_type":5,"cw_zorder":4,)"
         R"("uid":7},"to_uid":0,"type":4,"ver":1})"},
        {"main view",
         [] {
             return make<MainViewSyncCommand>([](MainViewSyncCommand& c) {
                 // Type 5 commands share an envelope: the cw_ fields stand directly in "data",
                 // while what belongs to the sub-kind, here pos, goes into "detail". The
                 // cw_cmd_type is not set here and comes from the class.
                 c.cw_id = 1;
                 c.cw_zorder = 2;
                 c.cw_sync_type = 3;
                 c.pos = 100;
             });
         },
         R"({"data":{"cw_cmd_type":2,"cw_id":1,"cw_sync_type":3,"cw_zorder":2,"detail":{"pos":100}},)"
         R"("to_uid":0,"type":5,"ver":1})"},
        {"slides", [] { return make<PPTSyncCommand>([](PPTSyncCommand& c) { c.cw_id = 1; }); },
         R"({"data":{"cw_cmd_type":3,"cw_id":1,"cw_sync_type":0,"cw_zorder":0,"detail":{"flag":0,"slide":-1,"step":-1}},)"
         R"("to_uid":0,"type":5,"ver":1})"},
        {"document",
         [] {
             return make<PDFSyncCommand>([](PDFSyncCommand& c) {
                 // The cw_ fields are left alone, and the row expects them to be written as 0, not
                 // left out.
                 c.page = 2;
                 c.offset = 300;
             });
         },
         R"({"data":{"cw_cmd_type":4,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"offset":300,"page":2}},)"
         R"("to_uid":0,"type":5,"ver":1})"},
        {"media state",
         [] {
             return make<MediaSyncCommand>([](MediaSyncCommand& c) {
                 // "necessary" is not set here yet is expected as true, which is the constructor's
                 // default.
                 c.pos = 5;
                 c.flag = 1;
             });
         },
         R"({"data":{"cw_cmd_type":5,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,)"
         R"("detail":{"flag":1,"necessary":true,"pos":5}},"to_uid":0,"type":5,"ver":1})"},
        {"web page",
         [] {
             return make<H5CWSyncCommand>([](H5CWSyncCommand& c) {
                 // The flag is left unset and is still written, as 0.
                 c.total_page = 10;
                 c.curr_page = 3;
             });
         },
         R"({"data":{"cw_cmd_type":6,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,)"
         R"("detail":{"curr_page":3,"flag":0,"total_page":10}},"to_uid":0,"type":5,"ver":1})"},
        {"board tag",
         [] {
             return make<BoardTagSyncEvent>([](BoardTagSyncEvent& c) {
                 // An object with id 0, z 0 and kind 0 still has all three keys written; zero does
                 // not mean absent.
                 boardCommon(c, 0, 0, 1);
                 c.base = 1000;
                 c.limit = 2000;
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"base":1000,"creator_id":9,)"
         R"("limit":2000,"object_id":0,"object_type":0,"page":1,"z":0}},"to_uid":0,"type":5,"ver":1})"},
        {"board text",
         [] {
             return make<BoardTextSyncEvent>([](BoardTextSyncEvent& c) {
                 c.cw_id = 2;
                 boardCommon(c, 5, 3, 1);
                 c.pos_x = 100;
                 c.pos_y = 200;
                 // 40000 is above the signed 16-bit limit of 32767, so this shows that the width
                 // is written unsigned.
                 c.width = 40000;
                 c.height = 50;
                 // Colour is signed and goes out as -1, not as 255.
                 c.color = -1;
                 // The line break must be written as a backslash and an n; in the raw string below
                 // these are two characters.
                 c.value = QStringLiteral("你好\n世界");
                 c.font_size = 24;
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":2,"cw_sync_type":0,"cw_zorder":0,"detail":{"color":-1,"creator_id":9,)"
         R"("font_size":24,"height":50,"object_id":5,"object_type":1,"page":1,"pos_x":100,"pos_y":200,)"
         R"("value":"你好\n世界","width":40000,"z":3}},"to_uid":0,"type":5,"ver":1})"},
        {"board picture",
         [] {
             return make<BoardPictureSyncEvent>([](BoardPictureSyncEvent& c) {
                 // The page is passed as 1 here; the rows that leave it out get page 0.
                 boardCommon(c, 6, 4, 1);
                 c.pos_x = 1;
                 c.pos_y = 2;
                 c.width = 3;
                 c.height = 4;
                 c.path = QStringLiteral("p.png");
                 c.angle = 90;
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"angle":90,"creator_id":9,)"
         R"("height":4,"object_id":6,"object_type":2,"page":1,"path":"p.png","pos_x":1,"pos_y":2,"width":3,"z":4}},)"
         R"("to_uid":0,"type":5,"ver":1})"},
        {"board straight shape",
         [] {
             return make<BoardShapeSyncEvent>([](BoardShapeSyncEvent& c) {
                 boardCommon(c, 7, 5);
                 // This type belongs to the shape and is written inside "detail", apart from the
                 // command's own type 5 at the outer level.
                 c.type = 1;
                 c.width = 2;
                 c.style = 3;
                 c.color = 4;
                 // A straight shape's two points are written as the separate objects "point1" and
                 // "point2", not as a list.
                 c.points = {{0, 1, 2}, {0, 3, 4}};
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"color":4,"creator_id":9,)"
         R"("object_id":7,"object_type":3,"page":0,"point1":{"p":0,"x":1,"y":2},"point2":{"p":0,"x":3,"y":4},)"
         R"("style":3,"type":1,"width":2,"z":5}},"to_uid":0,"type":5,"ver":1})"},
        {"board polyline",
         [] {
             return make<BoardShapeSyncEvent>([](BoardShapeSyncEvent& c) {
                 // The class is the same as for straight shapes; the kind alone makes the writer
                 // use a "points" list, so it has to be set explicitly.
                 c.object_type = kBoardObjectPolyline;
                 boardCommon(c, 8, 5);
                 c.points = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}};
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"color":0,"creator_id":9,)"
         R"("object_id":8,"object_type":4,"page":0,"points":[{"p":1,"x":1,"y":1},{"p":1,"x":2,"y":2},)"
         R"({"p":1,"x":3,"y":3}],"style":0,"type":0,"width":0,"z":5}},"to_uid":0,"type":5,"ver":1})"},
        {"board audio", [] { return make<BoardAudioSyncEvent>([](BoardAudioSyncEvent& c) { media(c, 9); }); },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"creator_id":9,"key":1,)"
         R"("loop":true,"name":"a.mp3","object_id":9,"object_type":5,"page":0,"play":false,"pos":2,"pos_x":10,)"
         R"("pos_y":20,"time":3,"url":"https://u.example/a.mp3","z":6}},"to_uid":0,"type":5,"ver":1})"},
        {"board video",
         [] {
             return make<BoardVideoSyncEvent>([](BoardVideoSyncEvent& c) {
                 // The shared media fields come first and the icon is added on top. Its key "icon"
                 // is sorted between "creator_id" and "key".
                 media(c, 10);
                 c.icon = QStringLiteral("i.png");
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"creator_id":9,)"
         R"("icon":"i.png","key":1,"loop":true,"name":"a.mp3","object_id":10,"object_type":6,"page":0,"play":false,)"
         R"("pos":2,"pos_x":10,"pos_y":20,"time":3,"url":"https://u.example/a.mp3","z":6}},"to_uid":0,"type":5,"ver":1})"},
        {"board player",
         [] {
             return make<BoardPlayerSyncEvent>([](BoardPlayerSyncEvent& c) {
                 media(c, 11);
                 // Besides the shared media fields, a player has its own size, mid and max, and
                 // its size is apart from the position set by media().
                 c.mid = 3;
                 c.max = true;
                 c.width = 640;
                 c.height = 360;
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"creator_id":9,)"
         R"("height":360,"key":1,"loop":true,"max":true,"mid":3,"name":"a.mp3","object_id":11,"object_type":7,)"
         R"("page":0,"play":false,"pos":2,"pos_x":10,"pos_y":20,"time":3,"url":"https://u.example/a.mp3",)"
         R"("width":640,"z":6}},"to_uid":0,"type":5,"ver":1})"},
        {"board sticker",
         [] {
             return make<BoardStickerSyncEvent>([](BoardStickerSyncEvent& c) {
                 boardCommon(c, 12, 7);
                 // Again an inner type, separate from both object_type 8 and the command's type 5.
                 c.type = 2;
                 c.color = 3;
                 c.width = 10;
                 c.height = 11;
                 c.pos_x = 5;
                 c.pos_y = 6;
             });
         },
         R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"color":3,"creator_id":9,)"
         R"("height":11,"object_id":12,"object_type":8,"page":0,"pos_x":5,"pos_y":6,"type":2,"width":10,"z":7}},)"
         R"("to_uid":0,"type":5,"ver":1})"},
        {"total state", [] { return make<CWTotalStateSyncCmd>([](CWTotalStateSyncCmd& c) { c.max_id = 12; }); },
         R"({"data":{"max_id":12},"to_uid":0,"type":6,"ver":1})"},
        {"praise", [] { return make<PraiseCmd>([](PraiseCmd& c) { c.uid = 12; }); },
         R"({"data":{"uid":12},"to_uid":0,"type":7,"ver":1})"},
        {"report echo", [] { return make<ReportEchoCmd>([](ReportEchoCmd& c) { c.uid = 7; }); },
         R"({"data":{"uid":7},"to_uid":0,"type":8,"ver":1})"},
        {"camera tiles",
         [] {
             return make<UserCameraStateCmd>([](UserCameraStateCmd& c) {
                 // The index is not set and is expected as 0. The list field is itself called
                 // data, so the output has a "data" array inside the "data" object.
                 UserCameraStateItem item;
                 item.uid = 5;
                 item.x = 1;
                 item.y = 2;
                 item.state = 1;
                 item.width = 300;
                 item.height = 200;
                 c.data = {item};
             });
         },
         R"({"data":{"data":[{"height":200,"index":0,"state":1,"uid":5,"width":300,"x":1,"y":2}]},)"
         R"("to_uid":0,"type":9,"ver":1})"},
        {"rotate stage",
         [] {
             return make<RotateStageData>([](RotateStageData& c) {
                 c.is_on = true;
                 c.time = 12;
             });
         },
         R"({"data":{"is_on":true,"time":12},"to_uid":0,"type":10,"ver":1})"},
        {"praise ranking", [] { return std::make_unique<PraiseRankingData>(); },
         R"({"data":{},"to_uid":0,"type":11,"ver":1})"},
        {"answer card",
         [] {
             return make<AnswerCardSyncCmd>([](AnswerCardSyncCmd& c) {
                 c.options = QStringList{"A", "B"};
                 c.results = QStringList{"A"};
                 // Inner type 1 and outer type 12 share a key name but are on different levels.
                 c.type = 1;
             });
         },
         R"({"data":{"options":["A","B"],"results":["A"],"type":1},"to_uid":0,"type":12,"ver":1})"},
        {"score",
         [] {
             return make<ScoreSyncCmd>([](ScoreSyncCmd& c) {
                 // Written unsigned here, while the "handup" row gives the same number as
                 // 3000000000 - 4294967296 = -1294967296. Which form is used depends on the
                 // command type.
                 c.uid = 3000000000u;
                 c.user_name = QStringLiteral("小红");
                 c.item_url = QStringLiteral("https://s.example/1.png");
             });
         },
         R"({"data":{"item_url":"https://s.example/1.png","uid":3000000000,"user_name":"小红"},"to_uid":0,"type":13,"ver":1})"},
        {"gadget destroy", [] { return make<GadgetDestroyCmd>([](GadgetDestroyCmd& c) { c.type = 2; }); },
         R"({"data":{"type":2},"to_uid":0,"type":20,"ver":1})"},
        {"dice", [] { return make<DiceGadgetPlayCmd>([](DiceGadgetPlayCmd& c) { c.number = 250; }); },
         R"({"data":{"number":250},"to_uid":0,"type":21,"ver":1})"},
        {"race start",
         [] {
             return make<RaceGadgetStartCmd>([](RaceGadgetStartCmd& c) {
                 // The uid is small here, so this row does not tell the signed form from the
                 // unsigned one.
                 c.uid = 5;
                 c.student = 1;
             });
         },
         R"({"data":{"student":1,"uid":5},"to_uid":0,"type":22,"ver":1})"},
        {"race finish", [] { return make<RaceGadgetFinishCmd>([](RaceGadgetFinishCmd& c) { c.uid = 5; }); },
         R"({"data":{"uid":5},"to_uid":0,"type":23,"ver":1})"},
        {"timer", [] { return make<TimerGadgetStartCmd>([](TimerGadgetStartCmd& c) { c.time = 60; }); },
         R"({"data":{"time":60},"to_uid":0,"type":24,"ver":1})"},
        {"slide trigger",
         [] {
             return make<PPTTriggerSyncCommand>([](PPTTriggerSyncCommand& c) {
                 // cw_id is not set and is expected as -1, the constructor's default. Reading JSON
                 // without the key gives 0 instead, as checked further down.
                 c.element_id = QStringLiteral("e1");
                 c.flag = 1;
                 c.value = 2;
             });
         },
         R"({"data":{"cw_id":-1,"element_id":"e1","flag":1,"value":2},"to_uid":0,"type":30,"ver":1})"},
        {"answer sheet user",
         [] {
             return make<AnswerSheetUserCmd>([](AnswerSheetUserCmd& c) {
                 c.id = 5;
                 c.page = 2;
             });
         },
         R"({"data":{"id":5,"page":2},"to_uid":0,"type":40,"ver":1})"},
        {"answer sheet board", [] { return make<AnswerSheetBoardCmd>([](AnswerSheetBoardCmd& c) { c.boardId = 3; }); },
         R"({"data":{"boardId":3},"to_uid":0,"type":41,"ver":1})"},
        {"answer sheet action",
         [] {
             return make<AnswerSheetActionCmd>([](AnswerSheetActionCmd& c) {
                 // The two values differ, so an exchange of page and action would be seen in the
                 // bytes.
                 c.page = 1;
                 c.action = 2;
             });
         },
         R"({"data":{"action":2,"page":1},"to_uid":0,"type":42,"ver":1})"},
        {"away (received only)",
         [] {
             return make<UserAFKStateChangedCmd>([](UserAFKStateChangedCmd& c) {
                 // Both fields are filled but the expected "data" is empty: this type is read with
                 // its fields and written without them.
                 c.uid = 5;
                 c.state = 1;
             });
         },
         R"({"data":{},"to_uid":0,"type":43,"ver":1})"},
        {"team contest",
         [] { return make<PKMetaSyncCmd>([](PKMetaSyncCmd& c) { c.groups = {{1, 3}, {2, 0}}; }); },
         R"({"data":{"available":true,"groups":[{"id":1,"praise_count":3},{"id":2,"praise_count":0}],)"
         R"("user_info_length":7},"to_uid":0,"type":44,"ver":1})"},
        {"device authorisation (received only)",
         [] {
             // state_bits is set and likewise left out of the written text; how it is read is
             // tested with the widths below.
             return make<UserDeviceAuthorizationStateCmd>(
                 [](UserDeviceAuthorizationStateCmd& c) { c.state_bits = 6; });
         },
         R"({"data":{},"to_uid":0,"type":45,"ver":1})"},
        {"pre-open camera", [] { return std::make_unique<PreOpenCameraCmd>(); },
         R"({"data":{},"to_uid":0,"type":46,"ver":1})"},
    };
    return table;
}

// Compares the writer's output with the table, then parses that output and writes it again with
// Qt. The second comparison catches a wrong key order, spacing or escaping even if a table row had
// the same mistake.
TEST(SyncTypeConvert, GoldenBytesOfEveryKind) {
    for (const Golden& g : goldens()) {
        const std::unique_ptr<BaseCmd> cmd = g.build();
        // The writer gets a plain pointer; the command stays owned by this loop.
        const QByteArray json = ConvertSyncCmdToJson(cmd.get());
        EXPECT_EQ(json.toStdString(), std::string(g.json)) << g.name;
        // The same bytes as Qt's own compact writer gives for the document.
        EXPECT_EQ(QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString(), json.toStdString())
            << g.name;
    }
}

// Reads each row's text and writes it again, which must give the same bytes. A field that the
// writer leaves out cannot be seen this way, so the received-only type is checked field by field
// after the loop.
TEST(SyncTypeConvert, RoundTripsKeepEveryField) {
    for (const Golden& g : goldens()) {
        const std::shared_ptr<BaseCmd> decoded = ConvertJsonToSyncCmd(QByteArray(g.json));
        ASSERT_TRUE(decoded) << g.name;
        const std::unique_ptr<BaseCmd> built = g.build();
        // Compares the dynamic types behind the base pointers. Straight shapes and polylines share
        // a class, so this check alone would not tell them apart.
        EXPECT_EQ(typeid(*decoded), typeid(*built)) << g.name;
        EXPECT_EQ(ConvertSyncCmdToJson(decoded.get()).toStdString(), std::string(g.json)) << g.name;
    }
    // The received-only types are read with their fields.
    auto away = decode<UserAFKStateChangedCmd>(R"({"data":{"uid":5,"state":1},"type":43,"ver":1})");
    ASSERT_TRUE(away);
    EXPECT_EQ(away->uid, 5u);
    EXPECT_EQ(away->state, 1);
    // The row is found by its label, so renaming "board polyline" in the table breaks this lookup.
    const auto polyline = std::find_if(goldens().begin(), goldens().end(),
                                       [](const Golden& g) { return std::string(g.name) == "board polyline"; });
    ASSERT_NE(polyline, goldens().end());
    auto shape = decode<BoardShapeSyncEvent>(polyline->json);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->object_type, kBoardObjectPolyline);
    EXPECT_EQ(shape->points.size(), 3);
    // The third point is checked because a straight shape would have kept only two.
    EXPECT_EQ(shape->points[2].x, 3);
}

TEST(SyncTypeConvert, DefaultsAndWidths) {
    // Without "data", "to_uid" and "ver" the command is still accepted; only the type is needed.
    auto bare = decode<HandupCmd>(R"({"type":2})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->uid, 0u);
    EXPECT_EQ(bare->to_uid, 0u);
    EXPECT_EQ(bare->ver, 0);  // a missing "ver" reads 0, not the constructor's 1
    // A string is not converted to a number for this field, so "7" reads as 0. The fraction on the
    // next line also gives 0, not 7.
    EXPECT_EQ(decode<HandupCmd>(R"({"type":2,"data":{"uid":"7"}})")->uid, 0u);
    EXPECT_EQ(decode<HandupCmd>(R"({"type":2,"data":{"uid":7.5}})")->uid, 0u);
    // The signed form is brought back by wrapping to 32 bits: -1294967296 + 4294967296 =
    // 3000000000.
    EXPECT_EQ(decode<HandupCmd>(R"({"type":2,"data":{"uid":-1294967296}})")->uid, 3000000000u);
    // Too large for a signed 32-bit number, so the score's uid has to be read through a wider
    // type; the -1 on the next line shows that the negative form is accepted as well.
    EXPECT_EQ(decode<ScoreSyncCmd>(R"({"type":13,"data":{"uid":3000000000}})")->uid, 3000000000u);
    EXPECT_EQ(decode<ScoreSyncCmd>(R"({"type":13,"data":{"uid":-1}})")->uid, 4294967295u);
    EXPECT_EQ(decode<HandupCmd>(R"({"type":2,"to_uid":-1,"ver":3})")->to_uid, 4294967295u);

    // Each number is outside its field's range or of the wrong kind, to show that values wrap and
    // are neither clamped nor rejected.
    auto text = decode<BoardTextSyncEvent>(
        R"({"type":5,"data":{"cw_cmd_type":1,"detail":{"object_type":1,"page":70000,"object_id":70000,)"
        R"("width":-1,"color":200,"font_size":"9","cw_id":4}}})");
    ASSERT_TRUE(text);
    // 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(text->page, 4464);
    EXPECT_EQ(text->object_id, 4464);
    // -1 in an unsigned 16-bit field becomes 65535.
    EXPECT_EQ(text->width, 65535);
    // Colour keeps 8 signed bits: 200 - 256 = -56.
    EXPECT_EQ(text->color, -56);
    EXPECT_EQ(text->font_size, 0);
    EXPECT_EQ(text->cw_id, 0);  // a cw_id inside "detail" is not the object's

    // A raw JSON value, placed unquoted into the text, and the number it must be read as.
    struct Bits {
        const char* value;
        quint32 expected;
    };
    // This field is read more loosely than a uid: 2.5 rounds to 3, booleans count as 1 and 0, and
    // a string of digits is converted. Other text, null and arrays give 0.
    for (const Bits& b : {Bits{"6", 6}, Bits{"-1", 4294967295u}, Bits{"2.5", 3}, Bits{"true", 1}, Bits{"false", 0},
                          Bits{"\"12\"", 12}, Bits{"\"x\"", 0}, Bits{"null", 0}, Bits{"[1]", 0}}) {
        const QByteArray json = QByteArray(R"({"type":45,"data":{"state_bits":)") + b.value + "}}";
        auto cmd = decode<UserDeviceAuthorizationStateCmd>(json);
        ASSERT_TRUE(cmd) << b.value;
        EXPECT_EQ(cmd->state_bits, b.expected) << b.value;
    }

    auto pk = decode<PKMetaSyncCmd>(R"({"type":44,"data":{}})");
    ASSERT_TRUE(pk);
    EXPECT_TRUE(pk->available);
    EXPECT_TRUE(pk->groups.isEmpty());
    // The reader puts 0 where the key is missing, although a newly built command has 7;
    // "available" in contrast stays true.
    EXPECT_EQ(pk->user_info_length, 0);
    pk = decode<PKMetaSyncCmd>(R"({"type":44,"data":{"available":1,"groups":[{"praise_count":2},5]}})");
    // The plain number 5 is not an object, yet it still produces a group, made of defaults, so
    // positions in the list are kept.
    ASSERT_EQ(pk->groups.size(), 2);
    EXPECT_TRUE(pk->available);  // not a JSON bool: the default
    EXPECT_EQ(pk->groups[0].id, -1);
    EXPECT_EQ(pk->groups[0].praise_count, 2);
    EXPECT_EQ(pk->groups[1].id, -1);

    // Constructor defaults, set against the reader's defaults below: a slide command built in code
    // starts at -1, one read without "detail" has 0.
    EXPECT_EQ(PKMetaSyncCmd().user_info_length, 7);
    EXPECT_EQ(PPTSyncCommand().step, -1);
    EXPECT_EQ(PPTSyncCommand().slide, -1);
    auto ppt = decode<PPTSyncCommand>(R"({"type":5,"data":{"cw_cmd_type":3}})");
    ASSERT_TRUE(ppt);
    EXPECT_EQ(ppt->step, 0);
    EXPECT_EQ(ppt->slide, 0);
    EXPECT_EQ(decode<PPTTriggerSyncCommand>(R"({"type":30,"data":{}})")->cw_id, 0);

    // A missing key and a string both mean true. The text opened here needs three closing braces,
    // for "detail", "data" and the command itself.
    for (const char* necessary : {"", R"(,"necessary":"no")"}) {
        const QByteArray json =
            QByteArray(R"({"type":5,"data":{"cw_cmd_type":5,"detail":{"pos":1)") + necessary + "}}}";
        EXPECT_TRUE(decode<MediaSyncCommand>(json)->necessary) << necessary;
    }
    EXPECT_FALSE(decode<MediaSyncCommand>(R"({"type":5,"data":{"cw_cmd_type":5,"detail":{"necessary":0}}})")->necessary);
    EXPECT_TRUE(decode<MediaSyncCommand>(R"({"type":5,"data":{"cw_cmd_type":5,"detail":{"necessary":2}}})")->necessary);
    MediaSyncCommand off;
    // False must be written out explicitly, because a missing key would read back as true.
    off.necessary = false;
    EXPECT_FALSE(as<MediaSyncCommand>(ConvertJsonToSyncCmd(ConvertSyncCmdToJson(&off)))->necessary);

    // Array elements of the wrong kind take their defaults.
    auto card = decode<AnswerCardSyncCmd>(R"({"type":12,"data":{"options":["A",1,null],"results":"A"}})");
    ASSERT_TRUE(card);
    // The number and the null become empty strings instead of being dropped, so the other options
    // keep their index.
    EXPECT_EQ(card->options, (QStringList{"A", "", ""}));
    // A single string in place of a list is not wrapped into one; the result is empty.
    EXPECT_TRUE(card->results.isEmpty());
}

TEST(SyncTypeConvert, StraightShapesKeepTheirEnds) {
    BoardShapeSyncEvent shape;
    // Three points in a shape of the straight kind, which is written with two: the first and the
    // last.
    shape.points = {{0, 1, 1}, {0, 5, 5}, {0, 9, 9}};
    auto back = as<BoardShapeSyncEvent>(ConvertJsonToSyncCmd(ConvertSyncCmdToJson(&shape)));
    ASSERT_TRUE(back);
    // The kind is not set above, so this also shows that straight is the constructor's default.
    EXPECT_EQ(back->object_type, kBoardObjectShape);
    ASSERT_EQ(back->points.size(), 2);
    EXPECT_EQ(back->points[0].x, 1);
    EXPECT_EQ(back->points[1].x, 9);  // the last point, not the middle one
    // A polyline without points is written with an empty list and reads back empty.
    BoardShapeSyncEvent empty;
    empty.object_type = kBoardObjectPolyline;
    const QByteArray json = ConvertSyncCmdToJson(&empty);
    // The key is present even with no points.
    EXPECT_TRUE(json.contains(R"("points":[])"));
    back = as<BoardShapeSyncEvent>(ConvertJsonToSyncCmd(json));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->points.isEmpty());
    // A straight shape read without its two points has two zero points.
    back = decode<BoardShapeSyncEvent>(R"({"type":5,"data":{"cw_cmd_type":1,"detail":{"object_type":3}}})");
    ASSERT_TRUE(back);
    // Code that uses a straight shape read from JSON may count on two points, even when the text
    // had none.
    ASSERT_EQ(back->points.size(), 2);
    EXPECT_EQ(back->points[1].x, 0);
}

TEST(SyncTypeConvert, Rejections) {
    // Covers text that is not a JSON object, types that are missing, zero, negative or not in use
    // (14, 25, 31 and 47 each follow a used one), a type given as a string, and unknown sub-kinds
    // and object kinds. Adding a type with one of these numbers means changing this list.
    const char* rejected[] = {
        "",
        "[]",
        "[1,2]",
        "{\"type\":",
        "not json",
        R"({"data":{}})",
        R"({"type":0})",
        R"({"type":-1})",
        R"({"type":14})",
        R"({"type":25})",
        R"({"type":31})",
        R"({"type":47})",
        R"({"type":"2"})",
        R"({"type":5,"data":{"cw_cmd_type":7}})",
        R"({"type":5,"data":{"cw_cmd_type":0}})",
        R"({"type":5,"data":{"cw_cmd_type":1,"detail":{"object_type":9}}})",
        R"({"type":5,"data":{"cw_cmd_type":1,"detail":{"object_type":-1}}})",
        "\xff\xfe{}",
    };
    // Rejection is a null result, with no exception. The bytes are printed to tell which entry was
    // accepted.
    for (const char* bytes : rejected) EXPECT_FALSE(ConvertJsonToSyncCmd(QByteArray(bytes))) << bytes;
    // Board objects of an unknown kind are still written with their common keys.
    BoardSyncEvent odd(static_cast<qint8>(42));
    // Reading an unknown object kind fails, as the list above shows, but writing one does not:
    // kind 42 gets the five common keys and nothing else in "detail".
    EXPECT_EQ(ConvertSyncCmdToJson(&odd).toStdString(),
              R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":{"creator_id":0,)"
              R"("object_id":0,"object_type":42,"page":0,"z":0}},"to_uid":0,"type":5,"ver":1})");
}

TEST(SyncTypeConvert, ChatTextIsCutAtACharacterWithin256Bytes) {
    // The character U+4E2D takes 3 bytes, so a cut at byte 256 would fall inside one.
    const QString long_text = QString(100, QChar(0x4E2D));  // 300 bytes of UTF-8
    const QByteArray json = QByteArray(R"({"type":1,"data":{"uid":1,"msg":")") + long_text.toUtf8() + "\"}}";
    auto chat = decode<ChatEvent>(json);
    ASSERT_TRUE(chat);
    // 85 * 3 = 255 bytes fit within the limit of 256; an 86th character would need 258, so the
    // last byte stays unused.
    EXPECT_EQ(std::strlen(chat->msg), 255u);  // 85 whole characters
    EXPECT_EQ(QString::fromUtf8(chat->msg), QString(85, QChar(0x4E2D)));
    // The rest of the buffer must be zero, so no part of the character that was cut off is left
    // behind the text.
    for (int i = 255; i < ChatEvent::kMsgBytes; ++i) EXPECT_EQ(chat->msg[i], '\0');
    // ASCII text fills the 256 bytes exactly; the buffer stays terminated.
    const QByteArray ascii = QByteArray(R"({"type":1,"data":{"msg":")") + QByteArray(400, 'a') + "\"}}";
    chat = decode<ChatEvent>(ascii);
    // A length of 256 found by strlen means that a terminator follows, so the buffer has to be
    // larger than 256 bytes.
    EXPECT_EQ(std::strlen(chat->msg), 256u);
    // Written back, the text is the buffer's up to its terminator.
    EXPECT_TRUE(ConvertSyncCmdToJson(chat.get()).contains(QByteArray(256, 'a') + "\""));
}

TEST(SyncTypeConvert, LegacyDomainsMoveToTheCurrentOne) {
    // The domains come from the configuration and are not spelled out, so the test follows a
    // change of their names, though not of their number.
    const ServerConfig& config = ServerConfig::GetInstance();
    const QStringList legacy = config.legacyDomains();
    ASSERT_EQ(legacy.size(), 2);
    const QString current = config.serviceDomain();
    // Both places marked %1 are filled by the one arg() call, so the domain occurs twice, the
    // second time inside the query; both must be replaced.
    QString url = QStringLiteral("https://cdn.%1/a?next=https://x.%1/b").arg(legacy[0]);
    // Changes the string in place.
    replaceUrl(url);
    EXPECT_EQ(url, QStringLiteral("https://cdn.%1/a?next=https://x.%1/b").arg(current));
    QString other = QStringLiteral("https://cdn.%1/a").arg(legacy[1]);
    replaceUrl(other);
    EXPECT_EQ(other, QStringLiteral("https://cdn.%1/a").arg(current));
    // Matching is case-sensitive: a domain in capitals is left as it is.
    QString upper = QStringLiteral("https://cdn.%1/a").arg(legacy[0].toUpper());
    const QString before = upper;
    replaceUrl(upper);
    EXPECT_EQ(upper, before);

    // The reader rewrites URLs of service files and leaves names, paths and icons alone.
    const QString old = QStringLiteral("https://cdn.%1/v.mp4").arg(legacy[0]);
    // The same old address goes into url, icon and name, so any difference after reading comes
    // from the field and not from the value.
    const QByteArray video = QStringLiteral(
                                 R"({"type":5,"data":{"cw_cmd_type":1,"detail":{"object_type":6,"url":"%1",)"
                                 R"("icon":"%1","name":"%1"}}})")
                                 .arg(old)
                                 .toUtf8();
    auto v = decode<BoardVideoSyncEvent>(video);
    ASSERT_TRUE(v);
    // The reader does the rewrite itself; the test does not call replaceUrl here.
    EXPECT_EQ(v->url, QStringLiteral("https://cdn.%1/v.mp4").arg(current));
    EXPECT_EQ(v->icon, old);
    EXPECT_EQ(v->name, old);
    auto meta = decode<CWMetaSyncCmd>(
        QStringLiteral(R"({"type":4,"data":{"cw_ori_url":"%1","cw_conv_url":"%1","cw_package_url":"%1",)"
                       R"("cw_name":"%1","cw_netpath":"%1"}})")
            .arg(old)
            .toUtf8());
    ASSERT_TRUE(meta);
    // It is enough that the three addresses changed, as the exact result of a rewrite is checked
    // above.
    EXPECT_NE(meta->cw_ori_url, old);
    EXPECT_NE(meta->cw_conv_url, old);
    EXPECT_NE(meta->cw_package_url, old);
    EXPECT_EQ(meta->cw_name, old);
    EXPECT_EQ(meta->cw_netpath, old);
    // Only the address is given, so uid and user name are at their defaults.
    auto score = decode<ScoreSyncCmd>(QStringLiteral(R"({"type":13,"data":{"item_url":"%1"}})").arg(old).toUtf8());
    EXPECT_NE(score->item_url, old);
    // Chat text is a user's own words: even an address with an old domain in it is kept unchanged.
    auto chat = decode<ChatEvent>(QStringLiteral(R"({"type":1,"data":{"msg":"%1"}})").arg(old).toUtf8());
    EXPECT_EQ(QString::fromUtf8(chat->msg), old);
}

}  // namespace
