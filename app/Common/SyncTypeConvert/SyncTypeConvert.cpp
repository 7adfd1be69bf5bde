/*
 * Converts sync commands to JSON text and back. Writing picks the body by the type number, then by
 * courseware sub-kind and board object kind, and emits keys in sorted order through
 * SyncJsonWriter. Reading picks the class by the same numbers and fills the object in passes: the
 * body first, the outer keys last. Each record type has a registerFields overload that lists its
 * keys and value rules, and readerOf turns it into a converter built once and then shared. Writer
 * and reader name the keys separately, so a new field has to be added to both.
 */
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncJsonRules.h"
#include "Common/SyncTypeConvert/SyncJsonWriter.h"

namespace Lyn {

namespace {

using SyncJson::objectOf;
using SyncJson::readerOf;
using SyncJson::readInt32;
using Num32 = SyncJson::Number<qint32>;
using Uid = SyncJson::Number<quint32>;
using Text = SyncJson::Text;

// An unsigned 32-bit value goes out as the signed number with the same bits.
qint64 signedBits(quint32 value) { return static_cast<qint32>(value); }

// ---------------------------------------------------------------------------------------------------
// Writer. Every object's keys are written in ascending order, as Qt orders them.

void writeTextArray(SyncJsonWriter& w, const char* name, const QStringList& texts) {
    // An empty list still writes the key with [], which the reader turns back into an empty list.
    w.key(name);
    w.beginArray();
    for (const QString& text : texts) {
        w.element();
        w.value(text);
    }
    w.endArray();
}

// Writes the bare object without a key or a comma, so the caller calls key or element first. That
// lets the same function serve point1, point2 and the entries of points.
void writePoint(SyncJsonWriter& w, const BoardSyncPoint& point) {
    w.beginObject();
    w.number("p", point.p);
    w.number("x", point.x);
    w.number("y", point.y);
    w.endObject();
}

// The media keys of audio, video and player objects, around the five common ones and the kind's own
// keys, in one ascending run.
void writeMedia(SyncJsonWriter& w, const BoardMultimediaSyncEvent& m) {
    // The casts below are unchecked: object_type alone decides which class m is taken for, so it
    // must match the real object. The places of the conditional keys are fixed by the sort order:
    // a player's height falls between creator_id and key, its max and mid between loop and name,
    // and its width between url and z.
    w.number("creator_id", signedBits(m.creator_id));
    if (m.object_type == kBoardObjectPlayer) w.number("height", static_cast<const BoardPlayerSyncEvent&>(m).height);
    if (m.object_type == kBoardObjectVideo) w.text("icon", static_cast<const BoardVideoSyncEvent&>(m).icon);
    w.number("key", m.key);
    w.boolean("loop", m.loop);
    if (m.object_type == kBoardObjectPlayer) {
        const auto& player = static_cast<const BoardPlayerSyncEvent&>(m);
        w.boolean("max", player.max);
        w.number("mid", player.mid);
    }
    w.text("name", m.name);
    w.number("object_id", m.object_id);
    w.number("object_type", m.object_type);
    w.number("page", m.page);
    w.boolean("play", m.play);
    w.number("pos", m.pos);
    w.number("pos_x", m.pos_x);
    w.number("pos_y", m.pos_y);
    w.number("time", m.time);
    w.text("url", m.url);
    if (m.object_type == kBoardObjectPlayer) w.number("width", static_cast<const BoardPlayerSyncEvent&>(m).width);
    w.number("z", m.z);
}

// Writes members into the object that writeStateDetail has already opened, and leaves closing it
// to that function. object_type selects an unchecked downcast, so a number that does not match the
// object's class is undefined behaviour. The five common keys are repeated in each case rather
// than shared, because each kind's own keys sort in between them.
void writeBoardDetail(SyncJsonWriter& w, const BoardSyncEvent& b) {
    switch (b.object_type) {
        case kBoardObjectTag: {
            const auto& tag = static_cast<const BoardTagSyncEvent&>(b);
            w.number("base", tag.base);
            w.number("creator_id", signedBits(b.creator_id));
            w.number("limit", tag.limit);
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            w.number("z", b.z);
            return;
        }
        case kBoardObjectText: {
            const auto& text = static_cast<const BoardTextSyncEvent&>(b);
            w.number("color", text.color);
            w.number("creator_id", signedBits(b.creator_id));
            w.number("font_size", text.font_size);
            w.number("height", text.height);
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            w.number("pos_x", text.pos_x);
            w.number("pos_y", text.pos_y);
            w.text("value", text.value);
            w.number("width", text.width);
            w.number("z", b.z);
            return;
        }
        case kBoardObjectPicture: {
            const auto& picture = static_cast<const BoardPictureSyncEvent&>(b);
            w.number("angle", picture.angle);
            w.number("creator_id", signedBits(b.creator_id));
            w.number("height", picture.height);
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            w.text("path", picture.path);
            w.number("pos_x", picture.pos_x);
            w.number("pos_y", picture.pos_y);
            w.number("width", picture.width);
            w.number("z", b.z);
            return;
        }
        case kBoardObjectShape:
        // Both kinds share one class and differ in how the points are written, and in the number
        // itself, which the sender sets to 4 for a polyline.
        case kBoardObjectPolyline: {
            const auto& shape = static_cast<const BoardShapeSyncEvent&>(b);
            w.number("color", shape.color);
            w.number("creator_id", signedBits(b.creator_id));
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            // With fewer than two points, a straight shape gets neither point1 nor point2. A
            // polyline writes its list whatever the length, so no points gives [].
            if (b.object_type == kBoardObjectShape) {
                // A straight shape is its two ends: with more points the first and the last are its ends
                // (a reader would otherwise rebuild it from two zero points).
                if (shape.points.size() >= 2) {
                    w.key("point1");
                    writePoint(w, shape.points.first());
                    w.key("point2");
                    writePoint(w, shape.points.last());
                }
            } else {
                w.key("points");
                w.beginArray();
                for (const BoardSyncPoint& point : shape.points) {
                    w.element();
                    writePoint(w, point);
                }
                w.endArray();
            }
            w.number("style", shape.style);
            // Through shape this is the shape kind; b.type would name BaseCmd::type, which is 5
            // for every courseware state.
            w.number("type", shape.type);
            w.number("width", shape.width);
            w.number("z", b.z);
            return;
        }
        case kBoardObjectAudio:
        case kBoardObjectVideo:
        case kBoardObjectPlayer:
            writeMedia(w, static_cast<const BoardMultimediaSyncEvent&>(b));
            return;
        case kBoardObjectSticker: {
            const auto& sticker = static_cast<const BoardStickerSyncEvent&>(b);
            w.number("color", sticker.color);
            w.number("creator_id", signedBits(b.creator_id));
            w.number("height", sticker.height);
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            w.number("pos_x", sticker.pos_x);
            w.number("pos_y", sticker.pos_y);
            w.number("type", sticker.type);
            w.number("width", sticker.width);
            w.number("z", b.z);
            return;
        }
        default:
            // An unknown kind keeps the five common keys only.
            w.number("creator_id", signedBits(b.creator_id));
            w.number("object_id", b.object_id);
            w.number("object_type", b.object_type);
            w.number("page", b.page);
            w.number("z", b.z);
            return;
    }
}

// Writes the braces for any sub-kind, because the caller has already written the key "detail" and
// a value must follow it. The sub-kind number selects unchecked downcasts, as object_type does one
// level further down.
void writeStateDetail(SyncJsonWriter& w, const CWStateSyncCmd& state) {
    w.beginObject();
    switch (state.cw_cmd_type) {
        case kCWCmdBoard:
            writeBoardDetail(w, static_cast<const BoardSyncEvent&>(state));
            break;
        case kCWCmdMainView:
            w.number("pos", static_cast<const MainViewSyncCommand&>(state).pos);
            break;
        case kCWCmdPPT: {
            const auto& ppt = static_cast<const PPTSyncCommand&>(state);
            w.number("flag", ppt.flag);
            w.number("slide", ppt.slide);
            w.number("step", ppt.step);
            break;
        }
        case kCWCmdPDF: {
            const auto& pdf = static_cast<const PDFSyncCommand&>(state);
            w.number("offset", pdf.offset);
            w.number("page", pdf.page);
            break;
        }
        case kCWCmdMedia: {
            const auto& media = static_cast<const MediaSyncCommand&>(state);
            w.number("flag", media.flag);
            w.boolean("necessary", media.necessary);
            w.number("pos", media.pos);
            break;
        }
        case kCWCmdH5: {
            const auto& h5 = static_cast<const H5CWSyncCommand&>(state);
            w.number("curr_page", h5.curr_page);
            w.number("flag", h5.flag);
            w.number("total_page", h5.total_page);
            break;
        }
        // An unknown sub-kind writes {} as its detail; readCoursewareState answers such a number
        // with null.
        default:
            break;
    }
    w.endObject();
}

// Writes the value of "data", braces included, so a command without fields still carries an empty
// object. The switch uses BaseCmd::type through the base reference, which stays the command number
// even where a derived class hides it with a type of its own.
void writeData(SyncJsonWriter& w, const BaseCmd& cmd) {
    w.beginObject();
    switch (cmd.type) {
        case kSyncCmdChat: {
            const auto& chat = static_cast<const ChatEvent&>(cmd);
            // strnlen stops at the buffer's 260 bytes, so a text filled to the last byte without a
            // terminator is not read past its end.
            w.text("msg", QString::fromUtf8(chat.msg, static_cast<int>(strnlen(chat.msg, sizeof chat.msg))));
            // The uid goes out with its bits read as signed: 3000000000 is written as -1294967296
            // (3000000000 - 4294967296). The Uid rule casts it back to the same unsigned number
            // when reading.
            w.number("uid", signedBits(chat.uid));
            break;
        }
        case kSyncCmdHandup:
            w.number("uid", signedBits(static_cast<const HandupCmd&>(cmd).uid));
            break;
        case kSyncCmdWindowState:
            w.number("state", static_cast<const WindowStateSyncCmd&>(cmd).state);
            break;
        case kSyncCmdCWMeta: {
            const auto& meta = static_cast<const CWMetaSyncCmd&>(cmd);
            // The array comes first because "bookmark" sorts before the cw_ keys; moving it would
            // break the ascending order that key() asserts.
            w.key("bookmark");
            w.beginArray();
            for (const CWBookmarkItem& item : meta.bookmark) {
                w.element();
                w.beginObject();
                w.text("desc", item.desc);
                w.number("pos", item.pos);
                w.endObject();
            }
            w.endArray();
            w.text("cw_conv_url", meta.cw_conv_url);
            w.number("cw_flags", meta.cw_flags);
            w.number("cw_id", meta.cw_id);
            w.text("cw_name", meta.cw_name);
            w.text("cw_netpath", meta.cw_netpath);
            w.text("cw_ori_url", meta.cw_ori_url);
            w.text("cw_package_url", meta.cw_package_url);
            w.number("cw_type", meta.cw_type);
            w.number("cw_zorder", meta.cw_zorder);
            w.number("uid", signedBits(meta.uid));
            break;
        }
        case kSyncCmdCWState: {
            const auto& state = static_cast<const CWStateSyncCmd&>(cmd);
            w.number("cw_cmd_type", state.cw_cmd_type);
            w.number("cw_id", state.cw_id);
            w.number("cw_sync_type", state.cw_sync_type);
            w.number("cw_zorder", state.cw_zorder);
            // The courseware's id and z-order stay beside "detail", not inside it. That is why the
            // reader fills one state object from two JSON objects.
            w.key("detail");
            writeStateDetail(w, state);
            break;
        }
        case kSyncCmdCWTotalState:
            w.number("max_id", static_cast<const CWTotalStateSyncCmd&>(cmd).max_id);
            break;
        case kSyncCmdPraise:
            w.number("uid", signedBits(static_cast<const PraiseCmd&>(cmd).uid));
            break;
        case kSyncCmdReportEcho:
            w.number("uid", signedBits(static_cast<const ReportEchoCmd&>(cmd).uid));
            break;
        case kSyncCmdUserCameraState: {
            // This array sits under its own "data" key inside the command's "data" object, so its
            // full path from the root is data.data.
            w.key("data");
            w.beginArray();
            for (const UserCameraStateItem& item : static_cast<const UserCameraStateCmd&>(cmd).data) {
                w.element();
                w.beginObject();
                w.number("height", item.height);
                w.number("index", item.index);
                w.number("state", item.state);
                w.number("uid", signedBits(item.uid));
                w.number("width", item.width);
                w.number("x", item.x);
                w.number("y", item.y);
                w.endObject();
            }
            w.endArray();
            break;
        }
        case kSyncCmdRotateStage: {
            const auto& rotate = static_cast<const RotateStageData&>(cmd);
            w.boolean("is_on", rotate.is_on);
            w.number("time", rotate.time);
            break;
        }
        case kSyncCmdAnswerCard: {
            const auto& card = static_cast<const AnswerCardSyncCmd&>(cmd);
            writeTextArray(w, "options", card.options);
            writeTextArray(w, "results", card.results);
            w.number("type", card.type);
            break;
        }
        case kSyncCmdScore: {
            const auto& score = static_cast<const ScoreSyncCmd&>(cmd);
            w.text("item_url", score.item_url);
            // The one unsigned number of the format.
            w.number("uid", score.uid);
            w.text("user_name", score.user_name);
            break;
        }
        case kSyncCmdGadgetDestroy:
            // The cast decides which field is written: GadgetDestroyCmd::type is the gadget kind,
            // whereas cmd.type is 20 here.
            w.number("type", static_cast<const GadgetDestroyCmd&>(cmd).type);
            break;
        case kSyncCmdDiceGadgetPlay:
            w.number("number", static_cast<const DiceGadgetPlayCmd&>(cmd).number);
            break;
        case kSyncCmdRaceGadgetStart: {
            const auto& race = static_cast<const RaceGadgetStartCmd&>(cmd);
            w.number("student", race.student);
            w.number("uid", signedBits(race.uid));
            break;
        }
        case kSyncCmdRaceGadgetFinish:
            w.number("uid", signedBits(static_cast<const RaceGadgetFinishCmd&>(cmd).uid));
            break;
        case kSyncCmdTimerGadgetStart:
            w.number("time", static_cast<const TimerGadgetStartCmd&>(cmd).time);
            break;
        case kSyncCmdPPTTrigger: {
            const auto& trigger = static_cast<const PPTTriggerSyncCommand&>(cmd);
            w.number("cw_id", trigger.cw_id);
            w.text("element_id", trigger.element_id);
            w.number("flag", trigger.flag);
            w.number("value", trigger.value);
            break;
        }
        case kSyncCmdAnswerSheetUser: {
            const auto& user = static_cast<const AnswerSheetUserCmd&>(cmd);
            // Although the key is not called uid, it holds a member's uid, so it takes the same
            // signed form as the others.
            w.number("id", signedBits(user.id));
            w.number("page", user.page);
            break;
        }
        case kSyncCmdAnswerSheetBoard:
            w.number("boardId", static_cast<const AnswerSheetBoardCmd&>(cmd).boardId);
            break;
        case kSyncCmdAnswerSheetAction: {
            const auto& action = static_cast<const AnswerSheetActionCmd&>(cmd);
            w.number("action", action.action);
            w.number("page", action.page);
            break;
        }
        case kSyncCmdPKMeta: {
            const auto& pk = static_cast<const PKMetaSyncCmd&>(cmd);
            w.boolean("available", pk.available);
            w.key("groups");
            w.beginArray();
            for (const PKGroupScore& group : pk.groups) {
                w.element();
                w.beginObject();
                w.number("id", group.id);
                w.number("praise_count", group.praise_count);
                w.endObject();
            }
            w.endArray();
            w.number("user_info_length", pk.user_info_length);
            break;
        }
        default:
            // 11, 46 have no fields; 43 and 45 are only ever received; other numbers have no command.
            break;
    }
    w.endObject();
}

// ---------------------------------------------------------------------------------------------------
// Reader: the fields of every command by its keys, each with its rule (SyncJsonRules.h).

// A URL that names a service host: legacy service domains move to the current one (replaceUrl).
class ServiceUrl : public SyncJson::Rule<QString> {
public:
    // The domains are moved while reading, so the rest of the program gets current URLs. The
    // writer has no such step and sends a URL as the object holds it. A value that is not a string
    // becomes an empty string first, and the read still succeeds.
    bool convertJson(const QJsonValue& value, QString* out) const override {
        *out = value.isString() ? value.toString() : QString();
        replaceUrl(*out);
        return true;
    }
};

// Works for any command that has a quint32 member called uid, since each class declares its own
// and BaseCmd has none. The template keyword is required because the type of c depends on T.
template <typename T>
void registerUid(JSONValueConverter<T>* c) {
    c->template RegisterFieldAlways<Uid>("uid", &T::uid);
}

// These are the keys beside "data" at the root, except type: the constructor of the chosen class
// has already set that number, and it is the one the class was chosen by. A missing ver reads as
// 0, not as the constructor's 1.
void registerFields(JSONValueConverter<BaseCmd>* c) {
    c->RegisterFieldAlways<Uid>("to_uid", &BaseCmd::to_uid);
    c->RegisterFieldAlways<Num32>("ver", &BaseCmd::ver);
}

// The text is cut to at most 256 bytes without splitting a character. For example, 100 three-byte
// characters are 300 bytes; byte 256 lies inside a character, so the cut moves back to 255 and 85
// whole characters remain.
void registerFields(JSONValueConverter<ChatEvent>* c) {
    registerUid(c);
    c->RegisterFieldAlways<SyncJson::TextBuffer<ChatEvent::kMsgBytes, ChatEvent::kMaxMsgBytes>>("msg", &ChatEvent::msg);
}

void registerFields(JSONValueConverter<HandupCmd>* c) { registerUid(c); }
void registerFields(JSONValueConverter<PraiseCmd>* c) { registerUid(c); }
void registerFields(JSONValueConverter<ReportEchoCmd>* c) { registerUid(c); }
void registerFields(JSONValueConverter<RaceGadgetFinishCmd>* c) { registerUid(c); }
// The empty body is needed: readerOf calls registerFields for every type it is used with, so a
// command without fields must have an overload too.
void registerFields(JSONValueConverter<PraiseRankingData>*) {}
void registerFields(JSONValueConverter<PreOpenCameraCmd>*) {}

void registerFields(JSONValueConverter<WindowStateSyncCmd>* c) {
    c->RegisterFieldAlways<Num32>("state", &WindowStateSyncCmd::state);
}

// Not a command but an entry of the bookmark array; RecordList reaches it through readerOf for
// each element.
void registerFields(JSONValueConverter<CWBookmarkItem>* c) {
    c->RegisterFieldAlways<Num32>("pos", &CWBookmarkItem::pos);
    c->RegisterFieldAlways<Text>("desc", &CWBookmarkItem::desc);
}

void registerFields(JSONValueConverter<CWMetaSyncCmd>* c) {
    c->RegisterFieldAlways<Num32>("cw_id", &CWMetaSyncCmd::cw_id);
    c->RegisterFieldAlways<Num32>("cw_zorder", &CWMetaSyncCmd::cw_zorder);
    c->RegisterFieldAlways<Num32>("cw_type", &CWMetaSyncCmd::cw_type);
    c->RegisterFieldAlways<Num32>("cw_flags", &CWMetaSyncCmd::cw_flags);
    registerUid(c);
    c->RegisterFieldAlways<Text>("cw_name", &CWMetaSyncCmd::cw_name);
    c->RegisterFieldAlways<Text>("cw_netpath", &CWMetaSyncCmd::cw_netpath);
    // The three URL keys go through ServiceUrl, while cw_netpath is plain text and keeps whatever
    // was received.
    c->RegisterFieldAlways<ServiceUrl>("cw_ori_url", &CWMetaSyncCmd::cw_ori_url);
    c->RegisterFieldAlways<ServiceUrl>("cw_conv_url", &CWMetaSyncCmd::cw_conv_url);
    c->RegisterFieldAlways<ServiceUrl>("cw_package_url", &CWMetaSyncCmd::cw_package_url);
    c->RegisterFieldAlways<SyncJson::RecordList<CWBookmarkItem>>("bookmark", &CWMetaSyncCmd::bookmark);
}

// The data-level keys of every courseware state; its "detail" is read by the sub-kind's own reader.
void registerFields(JSONValueConverter<CWStateSyncCmd>* c) {
    // cw_cmd_type is not registered, since the sub-kind's constructor has set it by the time this
    // reader runs on the object.
    c->RegisterFieldAlways<Num32>("cw_id", &CWStateSyncCmd::cw_id);
    c->RegisterFieldAlways<Num32>("cw_zorder", &CWStateSyncCmd::cw_zorder);
    c->RegisterFieldAlways<Num32>("cw_sync_type", &CWStateSyncCmd::cw_sync_type);
}

void registerFields(JSONValueConverter<MainViewSyncCommand>* c) {
    c->RegisterFieldAlways<Num32>("pos", &MainViewSyncCommand::pos);
}

// A missing step or slide reads as 0, although a newly constructed object starts both at -1.
void registerFields(JSONValueConverter<PPTSyncCommand>* c) {
    c->RegisterFieldAlways<Num32>("step", &PPTSyncCommand::step);
    c->RegisterFieldAlways<Num32>("slide", &PPTSyncCommand::slide);
    c->RegisterFieldAlways<Num32>("flag", &PPTSyncCommand::flag);
}

void registerFields(JSONValueConverter<PDFSyncCommand>* c) {
    c->RegisterFieldAlways<Num32>("page", &PDFSyncCommand::page);
    c->RegisterFieldAlways<Num32>("offset", &PDFSyncCommand::offset);
}

void registerFields(JSONValueConverter<MediaSyncCommand>* c) {
    c->RegisterFieldAlways<Num32>("pos", &MediaSyncCommand::pos);
    c->RegisterFieldAlways<Num32>("flag", &MediaSyncCommand::flag);
    // Unlike the plain Bool rule this also takes numbers: 0 reads as false, 1 as true, and a
    // missing key or a string as true.
    c->RegisterFieldAlways<SyncJson::Necessary>("necessary", &MediaSyncCommand::necessary);
}

void registerFields(JSONValueConverter<H5CWSyncCommand>* c) {
    c->RegisterFieldAlways<Num32>("total_page", &H5CWSyncCommand::total_page);
    c->RegisterFieldAlways<Num32>("curr_page", &H5CWSyncCommand::curr_page);
    c->RegisterFieldAlways<Num32>("flag", &H5CWSyncCommand::flag);
}

// The common keys of every board object (object_type is chosen before the object is made).
template <typename T>
void registerBoardCommon(JSONValueConverter<T>* c) {
    // The members are named through BoardSyncEvent, so one list serves every object kind.
    // object_id and page are 16 bits wide and keep the low bits of a larger number: 70000 is
    // stored as 4464 (70000 - 65536).
    c->template RegisterFieldAlways<Uid>("creator_id", &BoardSyncEvent::creator_id);
    c->template RegisterFieldAlways<SyncJson::Number<qint16>>("object_id", &BoardSyncEvent::object_id);
    c->template RegisterFieldAlways<Num32>("z", &BoardSyncEvent::z);
    c->template RegisterFieldAlways<SyncJson::Number<qint16>>("page", &BoardSyncEvent::page);
}

// Members are named through T because the text, picture and sticker classes each declare their own
// pos_x and pos_y; their shared base has none. Media objects take theirs from registerMedia
// instead.
template <typename T>
void registerPosition(JSONValueConverter<T>* c) {
    c->template RegisterFieldAlways<Num32>("pos_x", &T::pos_x);
    c->template RegisterFieldAlways<Num32>("pos_y", &T::pos_y);
}

// For object sizes held in quint16, so a written size of 0 to 65535 reads back unchanged, while -1
// would be stored as 65535. A shape does not use this helper, because its width is a 32-bit border
// width and it has no height.
template <typename T>
void registerSize(JSONValueConverter<T>* c) {
    c->template RegisterFieldAlways<SyncJson::Number<quint16>>("width", &T::width);
    c->template RegisterFieldAlways<SyncJson::Number<quint16>>("height", &T::height);
}

void registerFields(JSONValueConverter<BoardSyncPoint>* c) {
    c->RegisterFieldAlways<Num32>("p", &BoardSyncPoint::p);
    c->RegisterFieldAlways<Num32>("x", &BoardSyncPoint::x);
    c->RegisterFieldAlways<Num32>("y", &BoardSyncPoint::y);
}

void registerFields(JSONValueConverter<BoardTagSyncEvent>* c) {
    c->RegisterFieldAlways<Num32>("base", &BoardTagSyncEvent::base);
    c->RegisterFieldAlways<Num32>("limit", &BoardTagSyncEvent::limit);
    registerBoardCommon(c);
}

void registerFields(JSONValueConverter<BoardTextSyncEvent>* c) {
    registerPosition(c);
    registerSize(c);
    // color and font_size are signed 8-bit fields: values from -128 to 127 survive unchanged,
    // whereas 200 would be stored as -56.
    c->RegisterFieldAlways<SyncJson::Number<qint8>>("color", &BoardTextSyncEvent::color);
    c->RegisterFieldAlways<Text>("value", &BoardTextSyncEvent::value);
    c->RegisterFieldAlways<SyncJson::Number<qint8>>("font_size", &BoardTextSyncEvent::font_size);
    registerBoardCommon(c);
}

void registerFields(JSONValueConverter<BoardPictureSyncEvent>* c) {
    registerPosition(c);
    registerSize(c);
    c->RegisterFieldAlways<Text>("path", &BoardPictureSyncEvent::path);
    c->RegisterFieldAlways<Num32>("angle", &BoardPictureSyncEvent::angle);
    registerBoardCommon(c);
}

// Points are read apart: a straight shape's two ends, a polyline's list.
void registerFields(JSONValueConverter<BoardShapeSyncEvent>* c) {
    // &BoardShapeSyncEvent::type is the shape kind. BaseCmd::type, hidden behind it, keeps the 5
    // that receivers dispatch on.
    c->RegisterFieldAlways<Num32>("type", &BoardShapeSyncEvent::type);
    c->RegisterFieldAlways<Num32>("width", &BoardShapeSyncEvent::width);
    c->RegisterFieldAlways<Num32>("color", &BoardShapeSyncEvent::color);
    c->RegisterFieldAlways<Num32>("style", &BoardShapeSyncEvent::style);
    registerBoardCommon(c);
}

void registerFields(JSONValueConverter<BoardStickerSyncEvent>* c) {
    // As with shapes, this fills the sticker's own type and leaves the command number alone.
    c->RegisterFieldAlways<Num32>("type", &BoardStickerSyncEvent::type);
    c->RegisterFieldAlways<SyncJson::Number<qint8>>("color", &BoardStickerSyncEvent::color);
    registerPosition(c);
    registerSize(c);
    registerBoardCommon(c);
}

// Holds the keys that audio, video and player objects share, the common board keys included, so
// the callers add just what is their own. The fields belong to the shared media base, hence the
// fixed class name in place of T.
template <typename T>
void registerMedia(JSONValueConverter<T>* c) {
    c->template RegisterFieldAlways<Num32>("pos_x", &BoardMultimediaSyncEvent::pos_x);
    c->template RegisterFieldAlways<Num32>("pos_y", &BoardMultimediaSyncEvent::pos_y);
    c->template RegisterFieldAlways<Num32>("key", &BoardMultimediaSyncEvent::key);
    c->template RegisterFieldAlways<Num32>("pos", &BoardMultimediaSyncEvent::pos);
    c->template RegisterFieldAlways<Num32>("time", &BoardMultimediaSyncEvent::time);
    c->template RegisterFieldAlways<SyncJson::Bool<>>("loop", &BoardMultimediaSyncEvent::loop);
    c->template RegisterFieldAlways<SyncJson::Bool<>>("play", &BoardMultimediaSyncEvent::play);
    c->template RegisterFieldAlways<Text>("name", &BoardMultimediaSyncEvent::name);
    c->template RegisterFieldAlways<ServiceUrl>("url", &BoardMultimediaSyncEvent::url);
    registerBoardCommon(c);
}

void registerFields(JSONValueConverter<BoardAudioSyncEvent>* c) { registerMedia(c); }

void registerFields(JSONValueConverter<BoardVideoSyncEvent>* c) {
    registerMedia(c);
    // icon is read as plain text, so unlike url its domain is left as received.
    c->RegisterFieldAlways<Text>("icon", &BoardVideoSyncEvent::icon);
}

void registerFields(JSONValueConverter<BoardPlayerSyncEvent>* c) {
    registerMedia(c);
    registerSize(c);
    c->RegisterFieldAlways<Num32>("mid", &BoardPlayerSyncEvent::mid);
    c->RegisterFieldAlways<SyncJson::Bool<>>("max", &BoardPlayerSyncEvent::max);
}

void registerFields(JSONValueConverter<CWTotalStateSyncCmd>* c) {
    c->RegisterFieldAlways<Num32>("max_id", &CWTotalStateSyncCmd::max_id);
}

void registerFields(JSONValueConverter<UserCameraStateItem>* c) {
    c->RegisterFieldAlways<Uid>("uid", &UserCameraStateItem::uid);
    c->RegisterFieldAlways<Num32>("x", &UserCameraStateItem::x);
    c->RegisterFieldAlways<Num32>("y", &UserCameraStateItem::y);
    c->RegisterFieldAlways<Num32>("index", &UserCameraStateItem::index);
    c->RegisterFieldAlways<Num32>("state", &UserCameraStateItem::state);
    c->RegisterFieldAlways<Num32>("width", &UserCameraStateItem::width);
    c->RegisterFieldAlways<Num32>("height", &UserCameraStateItem::height);
}

void registerFields(JSONValueConverter<UserCameraStateCmd>* c) {
    // The object given to this reader is already the command's "data", so the key here is the
    // inner array of the same name. Each element is read by the UserCameraStateItem reader, and
    // one that is not an object becomes an item with all keys at their defaults.
    c->RegisterFieldAlways<SyncJson::RecordList<UserCameraStateItem>>("data", &UserCameraStateCmd::data);
}

void registerFields(JSONValueConverter<RotateStageData>* c) {
    c->RegisterFieldAlways<SyncJson::Bool<>>("is_on", &RotateStageData::is_on);
    c->RegisterFieldAlways<Num32>("time", &RotateStageData::time);
}

void registerFields(JSONValueConverter<AnswerCardSyncCmd>* c) {
    // A non-string entry becomes an empty string instead of being dropped, so later entries keep
    // their index: ["A", 5, "B"] reads as "A", "", "B".
    c->RegisterFieldAlways<SyncJson::TextList>("options", &AnswerCardSyncCmd::options);
    c->RegisterFieldAlways<SyncJson::TextList>("results", &AnswerCardSyncCmd::results);
    c->RegisterFieldAlways<Num32>("type", &AnswerCardSyncCmd::type);
}

void registerFields(JSONValueConverter<ScoreSyncCmd>* c) {
    // Needs its own rule because the writer sends this uid unsigned: 3000000000 is beyond the
    // signed range, so the Uid rule would read it as 0. Negative numbers are accepted as well and
    // stored by their low 32 bits.
    c->RegisterFieldAlways<SyncJson::ScoreUid>("uid", &ScoreSyncCmd::uid);
    c->RegisterFieldAlways<Text>("user_name", &ScoreSyncCmd::user_name);
    c->RegisterFieldAlways<ServiceUrl>("item_url", &ScoreSyncCmd::item_url);
}

void registerFields(JSONValueConverter<GadgetDestroyCmd>* c) {
    // Fills the gadget kind to close; the command number 20 in BaseCmd::type is not touched.
    c->RegisterFieldAlways<Num32>("type", &GadgetDestroyCmd::type);
}

void registerFields(JSONValueConverter<DiceGadgetPlayCmd>* c) {
    c->RegisterFieldAlways<SyncJson::Number<quint8>>("number", &DiceGadgetPlayCmd::number);
}

void registerFields(JSONValueConverter<RaceGadgetStartCmd>* c) {
    registerUid(c);
    c->RegisterFieldAlways<SyncJson::Number<quint8>>("student", &RaceGadgetStartCmd::student);
}

void registerFields(JSONValueConverter<TimerGadgetStartCmd>* c) {
    c->RegisterFieldAlways<Num32>("time", &TimerGadgetStartCmd::time);
}

void registerFields(JSONValueConverter<PPTTriggerSyncCommand>* c) {
    // A missing id reads as 0, not as the -1 that the constructor sets.
    c->RegisterFieldAlways<Num32>("cw_id", &PPTTriggerSyncCommand::cw_id);
    c->RegisterFieldAlways<Text>("element_id", &PPTTriggerSyncCommand::element_id);
    c->RegisterFieldAlways<Num32>("flag", &PPTTriggerSyncCommand::flag);
    c->RegisterFieldAlways<Num32>("value", &PPTTriggerSyncCommand::value);
}

void registerFields(JSONValueConverter<AnswerSheetUserCmd>* c) {
    c->RegisterFieldAlways<Uid>("id", &AnswerSheetUserCmd::id);
    c->RegisterFieldAlways<Num32>("page", &AnswerSheetUserCmd::page);
}

void registerFields(JSONValueConverter<AnswerSheetBoardCmd>* c) {
    c->RegisterFieldAlways<Num32>("boardId", &AnswerSheetBoardCmd::boardId);
}

void registerFields(JSONValueConverter<AnswerSheetActionCmd>* c) {
    c->RegisterFieldAlways<Num32>("page", &AnswerSheetActionCmd::page);
    c->RegisterFieldAlways<Num32>("action", &AnswerSheetActionCmd::action);
}

void registerFields(JSONValueConverter<UserAFKStateChangedCmd>* c) {
    registerUid(c);
    c->RegisterFieldAlways<Num32>("state", &UserAFKStateChangedCmd::state);
}

void registerFields(JSONValueConverter<PKGroupScore>* c) {
    // The one number key here whose default is not 0: a team without a usable id gets -1, so it
    // cannot be mistaken for a team numbered 0.
    c->RegisterFieldAlways<SyncJson::Number<qint32, -1>>("id", &PKGroupScore::id);
    c->RegisterFieldAlways<Num32>("praise_count", &PKGroupScore::praise_count);
}

// When keys are missing, available reads as true, user_info_length as 0 rather than the
// constructor's 7, and groups as an empty list.
void registerFields(JSONValueConverter<PKMetaSyncCmd>* c) {
    c->RegisterFieldAlways<SyncJson::Bool<true>>("available", &PKMetaSyncCmd::available);
    c->RegisterFieldAlways<Num32>("user_info_length", &PKMetaSyncCmd::user_info_length);
    c->RegisterFieldAlways<SyncJson::RecordList<PKGroupScore>>("groups", &PKMetaSyncCmd::groups);
}

void registerFields(JSONValueConverter<UserDeviceAuthorizationStateCmd>* c) {
    // Accepts several spellings of the same bits: 6, 5.5 (rounded up) and "6" all give 6, and true
    // gives 1. The strict number rule would turn the last three into 0.
    c->RegisterFieldAlways<SyncJson::LenientBits>("state_bits", &UserDeviceAuthorizationStateCmd::state_bits);
}

// The constructor of T sets the type numbers, then the converter fills the registered fields from
// object. The result is not null even for an empty object, whose keys all take their defaults, so
// rejecting a command is left to the switches that choose T.
template <typename T>
std::shared_ptr<T> readAs(const QJsonObject& object) {
    auto cmd = std::make_shared<T>();
    readerOf<T>().ConvertObject(object, cmd.get());
    return cmd;
}

std::shared_ptr<BoardShapeSyncEvent> readShape(const QJsonObject& detail, qint8 objectType) {
    auto shape = readAs<BoardShapeSyncEvent>(detail);
    // The constructor puts 3 here, so without this line a polyline would be handled, and later
    // written, as a straight shape.
    shape->object_type = objectType;
    const JSONValueConverter<BoardSyncPoint>& pointReader = readerOf<BoardSyncPoint>();
    auto readPoint = [&](const QJsonValue& value) {
        // The lambda turns any value into a point: one that is missing or not an object is read as
        // an object without members and gives p, x and y of 0.
        BoardSyncPoint point;
        pointReader.ConvertObject(objectOf(value), &point);
        return point;
    };
    if (objectType == kBoardObjectShape) {
        // A straight shape leaves here with exactly two points, whichever of the two keys are
        // present.
        shape->points = {readPoint(detail.value(QLatin1String("point1"))),
                         readPoint(detail.value(QLatin1String("point2")))};
    } else {
        const QJsonValue points = detail.value(QLatin1String("points"));
        // Without an array the polyline has no points. With one, each element yields a point, even
        // an element that is not an object, so the count matches the JSON.
        if (points.isArray()) {
            const QJsonArray array = points.toArray();
            shape->points.reserve(array.size());
            for (const QJsonValue element : array) shape->points.append(readPoint(element));
        }
    }
    return shape;
}

std::shared_ptr<CWStateSyncCmd> readBoardObject(const QJsonObject& detail) {
    qint32 kind = 0;
    // A missing, fractional or non-numeric object_type counts as 0, which is a real kind here:
    // such a detail is read as a tag object. A whole number outside 0 to 8 ends in null instead.
    if (!readInt32(detail.value(QLatin1String("object_type")), &kind)) kind = 0;
    switch (kind) {
        case kBoardObjectTag:
            return readAs<BoardTagSyncEvent>(detail);
        case kBoardObjectText:
            return readAs<BoardTextSyncEvent>(detail);
        case kBoardObjectPicture:
            return readAs<BoardPictureSyncEvent>(detail);
        case kBoardObjectShape:
        case kBoardObjectPolyline:
            // The switch compares the full 32-bit number and narrows it afterwards, when it can be
            // just 3 or 4. Narrowing first would let 259 pass as 3.
            return readShape(detail, static_cast<qint8>(kind));
        case kBoardObjectAudio:
            return readAs<BoardAudioSyncEvent>(detail);
        case kBoardObjectVideo:
            return readAs<BoardVideoSyncEvent>(detail);
        case kBoardObjectPlayer:
            return readAs<BoardPlayerSyncEvent>(detail);
        case kBoardObjectSticker:
            return readAs<BoardStickerSyncEvent>(detail);
        default:
            return nullptr;
    }
}

// Chooses the class by sub-kind, fills its own fields from "detail", then fills the shared state
// fields from data. A missing cw_cmd_type becomes 0, which matches no sub-kind and gives null. A
// missing "detail" is not an error: the state is created with its keys at their defaults.
std::shared_ptr<BaseCmd> readCoursewareState(const QJsonObject& data) {
    qint32 subKind = 0;
    if (!readInt32(data.value(QLatin1String("cw_cmd_type")), &subKind)) subKind = 0;
    const QJsonObject detail = objectOf(data.value(QLatin1String("detail")));
    std::shared_ptr<CWStateSyncCmd> state;
    switch (subKind) {
        case kCWCmdBoard:
            state = readBoardObject(detail);
            break;
        case kCWCmdMainView:
            state = readAs<MainViewSyncCommand>(detail);
            break;
        case kCWCmdPPT:
            state = readAs<PPTSyncCommand>(detail);
            break;
        case kCWCmdPDF:
            state = readAs<PDFSyncCommand>(detail);
            break;
        case kCWCmdMedia:
            state = readAs<MediaSyncCommand>(detail);
            break;
        case kCWCmdH5:
            state = readAs<H5CWSyncCommand>(detail);
            break;
        default:
            return nullptr;
    }
    // Reached when the board reader does not know the object kind; the whole command is dropped,
    // because the next line would dereference null.
    if (!state) return nullptr;
    // A second pass over the same object, this time with the outer keys. It reads data, not
    // detail, and sets cw_id, cw_zorder and cw_sync_type, which the sub-kind readers do not
    // register.
    readerOf<CWStateSyncCmd>().ConvertObject(data, state.get());
    return state;
}

// Maps a type number to the class whose constructor sets that same number, which receivers rely on
// when they down-cast. A new command needs a case here, a registerFields overload and a case in
// writeData. Numbers without a case, such as 0 or 14, give null.
std::shared_ptr<BaseCmd> readCommand(qint32 type, const QJsonObject& data) {
    switch (type) {
        case kSyncCmdChat:
            return readAs<ChatEvent>(data);
        case kSyncCmdHandup:
            return readAs<HandupCmd>(data);
        case kSyncCmdWindowState:
            return readAs<WindowStateSyncCmd>(data);
        case kSyncCmdCWMeta:
            return readAs<CWMetaSyncCmd>(data);
        case kSyncCmdCWState:
            return readCoursewareState(data);
        case kSyncCmdCWTotalState:
            return readAs<CWTotalStateSyncCmd>(data);
        case kSyncCmdPraise:
            return readAs<PraiseCmd>(data);
        case kSyncCmdReportEcho:
            return readAs<ReportEchoCmd>(data);
        case kSyncCmdUserCameraState:
            return readAs<UserCameraStateCmd>(data);
        case kSyncCmdRotateStage:
            return readAs<RotateStageData>(data);
        case kSyncCmdPraiseRanking:
            return readAs<PraiseRankingData>(data);
        case kSyncCmdAnswerCard:
            return readAs<AnswerCardSyncCmd>(data);
        case kSyncCmdScore:
            return readAs<ScoreSyncCmd>(data);
        case kSyncCmdGadgetDestroy:
            return readAs<GadgetDestroyCmd>(data);
        case kSyncCmdDiceGadgetPlay:
            return readAs<DiceGadgetPlayCmd>(data);
        case kSyncCmdRaceGadgetStart:
            return readAs<RaceGadgetStartCmd>(data);
        case kSyncCmdRaceGadgetFinish:
            return readAs<RaceGadgetFinishCmd>(data);
        case kSyncCmdTimerGadgetStart:
            return readAs<TimerGadgetStartCmd>(data);
        case kSyncCmdPPTTrigger:
            return readAs<PPTTriggerSyncCommand>(data);
        case kSyncCmdAnswerSheetUser:
            return readAs<AnswerSheetUserCmd>(data);
        case kSyncCmdAnswerSheetBoard:
            return readAs<AnswerSheetBoardCmd>(data);
        case kSyncCmdAnswerSheetAction:
            return readAs<AnswerSheetActionCmd>(data);
        case kSyncCmdUserAFKStateChanged:
            return readAs<UserAFKStateChangedCmd>(data);
        case kSyncCmdPKMeta:
            return readAs<PKMetaSyncCmd>(data);
        case kSyncCmdUserDeviceAuthorizationState:
            return readAs<UserDeviceAuthorizationStateCmd>(data);
        case kSyncCmdPreOpenCamera:
            return readAs<PreOpenCameraCmd>(data);
        default:
            return nullptr;
    }
}

}  // namespace

namespace SyncJson {

// The local static is built on the first call for each T, and C++ makes that initialisation
// thread-safe; afterwards the converter is handed out as const. A new registerFields overload must
// stand above this template: ordinary lookup sees just the names declared before it, and
// argument-dependent lookup does not search the unnamed namespace that holds the overloads. Nested
// record readers, such as the one for bookmarks, are built when the first element is read.
template <typename T>
const JSONValueConverter<T>& readerOf() {
    struct Reader {
        Reader() { registerFields(&converter); }
        JSONValueConverter<T> converter;
    };
    static const Reader reader;
    return reader.converter;
}

}  // namespace SyncJson

// cmd must not be null, and its numbers must match its class because the writer casts by them. A
// HandupCmd with uid 7 gives {"data":{"uid":7},"to_uid":0,"type":2,"ver":1}; the four root keys
// are already in ascending order, so "data" has to come first.
QByteArray ConvertSyncCmdToJson(const BaseCmd* cmd) {
    QByteArray out;
    // Saves repeated growth for short commands; a longer one still grows the array as needed.
    out.reserve(256);
    SyncJsonWriter w(out);
    w.beginObject();
    w.key("data");
    writeData(w, *cmd);
    w.number("to_uid", signedBits(cmd->to_uid));
    w.number("type", cmd->type);
    w.number("ver", cmd->ver);
    w.endObject();
    return out;
}

// Returns null when the bytes are not a JSON object, when there is no type key, or when the type,
// sub-kind or board object kind is unknown. Wrong or missing fields do not cause a null, as they
// fall back to their defaults. Callers have to check the result before using it.
std::shared_ptr<BaseCmd> ConvertJsonToSyncCmd(QByteArray bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A failed parse leaves a null document, so this one test covers both broken JSON and a root
    // that is an array.
    if (!doc.isObject()) return nullptr;
    const QJsonObject root = doc.object();
    const QJsonValue typeValue = root.value(QLatin1String("type"));
    if (typeValue.isUndefined()) return nullptr;
    qint32 type = 0;
    // A type of the wrong form, such as "2" or 2.5, becomes 0, for which readCommand has no class.
    if (!readInt32(typeValue, &type)) type = 0;
    std::shared_ptr<BaseCmd> cmd = readCommand(type, objectOf(root.value(QLatin1String("data"))));
    if (!cmd) return nullptr;
    // Last pass: to_uid and ver come from the root, not from "data". It needs the finished object,
    // since the class is known only after the type has been read.
    readerOf<BaseCmd>().ConvertObject(root, cmd.get());
    return cmd;
}

// Edits the string in place and replaces every occurrence of a legacy domain, wherever it stands
// in the text and not just in the host part. The match is case-sensitive. The domains are applied
// one after another, each to the result of the one before, so their order can matter when one
// contains another.
void replaceUrl(QString& url) {
    const ServerConfig& config = ServerConfig::GetInstance();
    // Kept to detect a change after the loop. QString shares its data until one side is modified,
    // so the copy costs little when nothing is replaced.
    const QString original = url;
    const QString current = config.serviceDomain();
    for (const QString& legacy : config.legacyDomains()) url.replace(legacy, current, Qt::CaseSensitive);
    // Logs just the URLs that were really changed; this runs for every URL field read, so logging
    // each call would flood the log.
    if (url != original) {
        RUV_LOG_INFO(QStringLiteral("replaceUrl") + QStringLiteral(":") +
                     QStringLiteral("originalUrl=%1").arg(RuvDebugString(original)) + QStringLiteral(",") +
                     QStringLiteral("url=%1").arg(RuvDebugString(url)));
    }
}

}  // namespace Lyn
