// Room records from outside, mutated: whatever the store holds, the canvas logs and carries on. A fixed
// seed walks mutations of well-formed meta, state, board and total records and raw bytes through the
// decoder into live commands, deletions of any key and whole joins after rebuilds. The web kinds (slides,
// H5 pages) are turned into boards here: their views need the web engine, which the web courseware
// tests run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <random>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "TestWait.h"

using namespace Lyn;
using CanvasTest::Cmd;

namespace {

class CanvasRecordsRobustnessTest : public CanvasTest::CanvasFixture {};

QByteArray mutate(QByteArray bytes, std::mt19937& rng) {
    std::uniform_int_distribution<int> op(0, 5);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const int at = static_cast<int>(rng() % static_cast<unsigned>(bytes.size()));
        switch (op(rng)) {
            case 0: bytes[at] = static_cast<char>(rng()); break;
            case 1: bytes.remove(at, 1 + static_cast<int>(rng() % 8)); break;
            case 2: bytes.insert(at, QByteArray::number(static_cast<qint64>(static_cast<qint32>(rng())))); break;
            case 3: bytes.insert(at, "\"cw_id\":4097,"); break;
            case 4: bytes.replace(at, 1, "-"); break;
            default: bytes = bytes.left(at); break;
        }
    }
    return bytes;
}

Cmd tame(const Cmd& cmd) {
    if (auto* meta = dynamic_cast<CWMetaSyncCmd*>(cmd.get())) {
        if (meta->cw_type == CW_SLIDES || meta->cw_type == CW_H5) meta->cw_type = CW_BOARD;
    }
    return cmd;
}

TEST_F(CanvasRecordsRobustnessTest, MutatedRecordsNeverBreakTheCanvas) {
    QList<QByteArray> seeds;
    for (const Cmd& cmd : {Cmd(CanvasTest::meta(11, 3, CW_BOARD, QStringLiteral("b"), 0, QStringLiteral("/b.bs"))),
                           Cmd(CanvasTest::meta(12, 4, CW_PDF, QStringLiteral("p.pdf"), 2, QStringLiteral("/p.pdf"))),
                           CanvasTest::mainView(11, 5, 1200, 1), CanvasTest::pdfState(12, 6),
                           CanvasTest::boardText(11, 3, 42), CanvasTest::total(30)}) {
        seeds.append(ConvertSyncCmdToJson(cmd.get()));
    }
    CanvasView canvas(ClassModeLive, nullptr);
    canvas.resize(1280, 720);
    // Tabs of closed views shrink away at once.
    canvas.tabbarView()->setTabAnimationMs(0);
    applyRights(&canvas, CanvasTest::Role::Teacher);
    std::mt19937 rng(20261227);
    int decoded = 0;
    for (int round = 0; round < 40; ++round) {
        QVector<Cmd> metas;
        QVector<Cmd> states;
        Cmd total;
        for (int i = 0; i < 60; ++i) {
            QByteArray bytes = rng() % 10 == 0 ? QByteArray::fromStdString(std::to_string(rng()))
                                               : mutate(seeds.at(static_cast<int>(rng() % seeds.size())), rng);
            const Cmd cmd = tame(ConvertJsonToSyncCmd(bytes));
            if (cmd) ++decoded;
            switch (rng() % 4) {
                case 0: canvas.HandleCWCmd(cmd); break;
                case 1: canvas.HandleCWTotalStateCmd(cmd); break;
                case 2: canvas.HandleDeleteKey(static_cast<unsigned>(rng())); break;
                default:
                    if (cmd && cmd->type == kSyncCmdCWMeta) metas.append(cmd);
                    if (cmd && cmd->type == kSyncCmdCWState) states.append(cmd);
                    if (cmd && cmd->type == kSyncCmdCWTotalState) total = cmd;
                    break;
            }
        }
        canvas.Rebuild();
        applyRights(&canvas, CanvasTest::Role::Teacher);
        metas.append(nullptr);
        states.append(CanvasTest::meta(3, 3, CW_BOARD, QStringLiteral("not a state")));
        canvas.HandleInitCWCmd(metas, states, total);
        // The set stays consistent: every view under its own id, the displayed one of the set and the
        // only one shown, tabs alike (once the tabs of replaced views have shrunk away), and the counters
        // past every id and z-order the set holds, so a view made next takes neither.
        const QList<quint16> ids = canvas.cwIds();
        quint16 topZOrder = 0;
        for (quint16 id : ids) {
            CoursewareBaseWidget* view = canvas.cwWidget(id);
            EXPECT_EQ(view->GetId(), id);
            EXPECT_EQ(view->isHidden(), view != canvas.currDisplayWidget()) << "round " << round << ", id " << id;
            topZOrder = std::max(topZOrder, view->GetZOrder());
        }
        if (!ids.isEmpty()) {
            ASSERT_NE(canvas.currDisplayWidget(), nullptr);
            EXPECT_EQ(canvas.cwWidget(canvas.currDisplayWidget()->GetId()), canvas.currDisplayWidget());
            EXPECT_GE(GetCurrMaxCoursewareId(), ids.last()) << "round " << round;
            EXPECT_GE(GetCurrMaxZOrderId(), topZOrder) << "round " << round;
        }
        QList<short> tabsWanted;
        for (quint16 id : ids) tabsWanted.append(static_cast<short>(id));
        std::sort(tabsWanted.begin(), tabsWanted.end());
        const auto tabs = [&canvas] {
            QList<short> out = canvas.tabbarView()->tabIds();
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return tabs() == tabsWanted; })) << "round " << round;
    }
    EXPECT_GT(decoded, 100);
}

}  // namespace
