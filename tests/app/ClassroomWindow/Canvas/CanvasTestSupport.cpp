#include "CanvasTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QPdfWriter>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"
#include "Common/SyncTypeConvert/MainViewSyncCommand.h"
#include "Common/SyncTypeConvert/PDFSyncCommand.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "model/user/PUserManager.h"

#include <QTest>

#include "TestWait.h"

namespace CanvasTest {

namespace {
// The usage events the canvas posts go through the HTTP worker; it runs for the whole binary.
class NetworkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Lyn::GlobalNetworkManager::GetInstance()->startThread(); }
    void TearDown() override { Lyn::GlobalNetworkManager::GetInstance()->exitThread(); }
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the environment, which is why nothing deletes it here.
const ::testing::Environment* const kNetwork = ::testing::AddGlobalTestEnvironment(new NetworkEnvironment);
}  // namespace

void CanvasFixture::SetUp() {
    BoardTest::BoardFixture::SetUp();
    becomes(Role::Teacher);
}

void CanvasFixture::TearDown() {
    // Replies still under way are waited for before the user data is reset and the base fixture
    // goes. The result is ignored, so running out of time does not fail the test.
    SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
    PUserManager::getInstance()->resetData();
    BoardTest::BoardFixture::TearDown();
}

// The role goes both to the facade and to the user manager, always under the same own uid, so a
// test can change roles midway by calling this again.
void CanvasFixture::becomes(Role role) {
    m_role = role;
    setRole(role);
    PUserManager::getInstance()->on_local_user_add(BoardTest::member(BoardTest::kOwnUid, role, "me"));
}

void CanvasFixture::applyRights(Lyn::CanvasView* canvas, Role role) {
    // Only an authorised student gets the 0x10 bit; a teacher passes 0 and is told apart by the
    // second argument, and a plain student has neither.
    const int state = role == Role::AuthorizedStudent ? 0x10 : 0;
    canvas->SetOperable(state, role == Role::Teacher);
}

// Covers the writes recorded since the last clearCalls, oldest first. The command is null where
// the stored text does not convert, so check it before use.
QVector<std::pair<unsigned, Cmd>> CanvasFixture::kvSets() const {
    QVector<std::pair<unsigned, Cmd>> out;
    for (const auto& call : fake()->callsNamed("kv_set")) {
        out.append({static_cast<unsigned>(call.args.at(0)),
                    Lyn::ConvertJsonToSyncCmd(QByteArray::fromStdString(call.data))});
    }
    return out;
}

QVector<unsigned> CanvasFixture::kvDeletes() const {
    QVector<unsigned> out;
    for (const auto& call : fake()->callsNamed("kv_delete")) out.append(static_cast<unsigned>(call.args.at(0)));
    return out;
}

void CanvasFixture::clearCalls() { fake()->clearCalls(); }

std::shared_ptr<Lyn::CWMetaSyncCmd> meta(int id, int zorder, Lyn::CoursewareType type, const QString& name,
                                         quint32 flags, const QString& netPath, const QString& url) {
    auto cmd = std::make_shared<Lyn::CWMetaSyncCmd>();
    cmd->cw_id = id;
    cmd->cw_zorder = zorder;
    cmd->cw_type = type;
    cmd->cw_flags = static_cast<qint32>(flags);
    cmd->cw_name = name;
    cmd->cw_netpath = netPath;
    cmd->cw_ori_url = url;
    // A low opener uid matters when two members open the same id: the record with the lower uid
    // wins.
    cmd->uid = 1;
    return cmd;
}

Cmd mainView(int id, int zorder, int pos, int syncType) {
    auto cmd = std::make_shared<Lyn::MainViewSyncCommand>();
    cmd->cw_id = id;
    cmd->cw_zorder = zorder;
    cmd->cw_sync_type = syncType;
    cmd->pos = pos;
    return cmd;
}

Cmd pdfState(int id, int zorder, int syncType) {
    auto cmd = std::make_shared<Lyn::PDFSyncCommand>();
    cmd->cw_id = id;
    cmd->cw_zorder = zorder;
    cmd->cw_sync_type = syncType;
    return cmd;
}

Cmd boardText(int cwId, int objectId, quint32 creator, const QString& text) {
    auto cmd = std::make_shared<Lyn::BoardTextSyncEvent>();
    cmd->cw_id = cwId;
    // The id is narrowed to 16 bits, so keep test ids within 32767.
    cmd->object_id = static_cast<qint16>(objectId);
    cmd->creator_id = creator;
    cmd->z = objectId;
    cmd->value = text;
    cmd->pos_x = 1000;
    cmd->pos_y = 1000;
    cmd->font_size = 20;
    cmd->width = 3000;
    cmd->height = 800;
    return cmd;
}

Cmd total(int maxId) {
    auto cmd = std::make_shared<Lyn::CWTotalStateSyncCmd>();
    cmd->max_id = maxId;
    return cmd;
}

}  // namespace CanvasTest

namespace CanvasTest {

// Returns only the operations recorded since the previous call and folds them into the entries. If
// 5 calls were seen and the fake now holds 8, indexes 5 to 7 are read. The position refers to the
// fake's list, so do not clear that list between two captures of one store.
QVector<RoomStore::Op> RoomStore::capture(SkyvaneTest::FakeZoneFrame* fake) {
    QVector<Op> ops;
    const auto calls = fake->calls();
    for (size_t i = m_seen; i < calls.size(); ++i) {
        const auto& call = calls[i];
        if (call.name == "kv_set") {
            ops.append({true, static_cast<unsigned>(call.args.at(0)), QByteArray::fromStdString(call.data)});
            // A repeated key replaces its earlier value here, while ops keeps every write in order
            // for live replay.
            m_entries.insert(ops.last().key, ops.last().value);
        } else if (call.name == "kv_delete") {
            ops.append({false, static_cast<unsigned>(call.args.at(0)), QByteArray()});
            m_entries.remove(ops.last().key);
        }
    }
    m_seen = calls.size();
    return ops;
}

// Rebuilds from the final entries only, so deleted keys never reach the canvas. The total stays
// null when the store holds none.
void RoomStore::join(Lyn::CanvasView* canvas) const {
    QVector<Cmd> metas;
    QVector<Cmd> states;
    Cmd totalState;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        Cmd cmd = Lyn::ConvertJsonToSyncCmd(it.value());
        if (!cmd) continue;
        if (cmd->type == Lyn::kSyncCmdCWMeta) metas.append(cmd);
        if (cmd->type == Lyn::kSyncCmdCWState) states.append(cmd);
        if (cmd->type == Lyn::kSyncCmdCWTotalState) totalState = cmd;
    }
    canvas->HandleInitCWCmd(metas, states, totalState);
}

// Replays in recorded order. A delete has no value to decode and goes by key alone; a set is
// routed by its decoded type.
void RoomStore::apply(Lyn::CanvasView* canvas, const QVector<Op>& ops) {
    for (const Op& op : ops) {
        if (!op.set) {
            canvas->HandleDeleteKey(op.key);
            continue;
        }
        Cmd cmd = Lyn::ConvertJsonToSyncCmd(op.value);
        if (!cmd) continue;
        if (cmd->type == Lyn::kSyncCmdCWMeta || cmd->type == Lyn::kSyncCmdCWState) canvas->HandleCWCmd(cmd);
        if (cmd->type == Lyn::kSyncCmdCWTotalState) canvas->HandleCWTotalStateCmd(cmd);
    }
}

}  // namespace CanvasTest

namespace CanvasTest {

void loadStrings() {
    // Loads only into an empty table, so repeated calls cost nothing.
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
}

Lyn::CoursewareBaseWidget* openMeta(Lyn::CanvasView* canvas, int id, int zorder, Lyn::CoursewareType type,
                                    quint32 flags) {
    canvas->HandleCWCmd(meta(id, zorder, type, QStringLiteral("cw%1").arg(id), flags));
    return canvas->cwWidget(static_cast<quint16>(id));
}

QStringList toastTexts(const QWidget* root) {
    QStringList out;
    for (Lyn::ToastWidget* toast : root->findChildren<Lyn::ToastWidget*>()) out.append(toast->label()->text());
    return out;
}

// Takes a zero-based page. Hues step by 37 degrees, so page 1 has 37 and page 10 has 370 % 360 =
// 10; no two of the first 360 pages share one.
QColor pageColour(int page) { return QColor::fromHsv((page * 37) % 360, 160, 230); }

QString writePdf(const QString& dir, int pages) {
    return writePdf(dir + QStringLiteral("/book.pdf"), QVector<QSizeF>(pages, QSizeF(480, 270)));
}

QString writePdf(const QString& path, const QVector<QSizeF>& pageSizes) {
    QPdfWriter writer(path);
    // The first page takes its size before the painter begins; an empty list falls back to 480 by
    // 270 and still yields one blank page.
    writer.setPageSize(QPageSize(pageSizes.value(0, QSizeF(480, 270)), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one device unit is one point, so a 480 by 270 page is painted as 480 by
    // 270 units.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pageSizes.size(); ++i) {
        if (i > 0) {
            // The new size must be set before newPage, since it applies to the page started next.
            writer.setPageSize(QPageSize(pageSizes[i], QPageSize::Point));
            writer.newPage();
        }
        const QRect area(0, 0, writer.width(), writer.height());
        painter.fillRect(area, pageColour(i));
        QFont font = painter.font();
        font.setPixelSize(area.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    return path;
}

}  // namespace CanvasTest
