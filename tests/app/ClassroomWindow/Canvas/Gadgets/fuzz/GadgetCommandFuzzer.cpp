// libFuzzer target of the gadget commands a room delivers. The first byte picks the local part
// (teacher, student, observer), whether the state at join was applied, whether there is a canvas and
// whether the class-tool service accepts; every further line is one room message, read by the
// sync-command reader and handed to the manager's dispatch. A line "!N" instead makes the open window
// of kind N emit one of its signals (a click, the race's time-over, the close button), "~" resets the
// manager and "." runs the posted events. After each line the registry must hold only windows of their
// own kind on the canvas, at most one of each.
#include <QApplication>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "GadgetCommandFuzzStubs.h"
#include "Http/Gadget/GadgetsInitialState.h"

using namespace Lyn;

namespace {

void quiet(int, const char*) {}
void quietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool ok) {
    if (!ok) std::abort();
}

const GadgetsId kKinds[] = {GadgetsId::Timer, GadgetsId::Race, GadgetsId::Dice};

void checkRegistry(const QWidget* canvas) {
    QList<GadgetsView*> seen;
    for (GadgetsId id : kKinds) {
        GadgetsView* view = GadgetsManager::getInstance()->getGadget(id);
        if (!view) continue;
        check(view->getId() == id);
        check(view->parentWidget() == canvas);
        check(!seen.contains(view));
        seen.append(view);
    }
}

// The signal a person or the window's own clock would give the window of that kind.
void poke(char what) {
    GadgetsManager* manager = GadgetsManager::getInstance();
    switch (what) {
        case '1':
            if (auto* timer = qobject_cast<TimerGadgetsView*>(manager->getGadget(GadgetsId::Timer))) {
                emit timer->startButtonClicked();
            }
            break;
        case '2':
        case '3':
        case '4':
            if (auto* race = qobject_cast<RaceGadgetsView*>(manager->getGadget(GadgetsId::Race))) {
                if (what == '2') emit race->raceStarted();
                if (what == '3') emit race->raceFinished();
                if (what == '4') emit race->raceChosen();
            }
            break;
        case '5':
            if (auto* dice = qobject_cast<DiceGadgetsView*>(manager->getGadget(GadgetsId::Dice))) {
                emit dice->diceClicked();
            }
            break;
        default:
            for (GadgetsId id : kKinds) {
                if (GadgetsView* view = manager->getGadget(id)) emit view->closed();
            }
            break;
    }
}

}  // namespace

// fontconfig keeps its caches until exit. Qt 5.15's JSON parser loses the first value of a key given
// twice when it is an array or an object; the frame naming fromJson can lie any depth down, so the entry
// names Qt's library (the gadgets' own blocks are allocated from their frames and still reported).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libQt5Core.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Ruv::setLogHandler(&quiet);
    qInstallMessageHandler(&quietQt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the fonts the toasts loaded stay reachable through it at the exit-time leak check.
    static int argc = 1;
    static char name[] = "gadget_command_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app)
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    GadgetsManager* manager = GadgetsManager::getInstance();
    auto canvas = std::make_unique<QWidget>();
    manager->reset();
    manager->setIdentity(static_cast<GadgetsIdentity>(1 + flags % 3));
    if (!(flags & 0x08)) manager->setContainer(canvas.get());
    GadgetCommandFuzz::setServiceAccepts(!(flags & 0x10));
    GadgetCommandFuzz::setRoomAccepts(!(flags & 0x20));
    if (flags & 0x04) {
        GadgetsInitialState state;
        state.sifter_result = (flags & 0x40) ? 3 : -1;
        state.preempt_remain = (flags & 0x80) ? 0 : -1;
        state.preempt_uids = {10002, 10003};
        state.counter_remain = (flags & 0x40) ? 0 : -1;
        manager->setInitialState(state);
    }

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith('!')) {
            poke(line.size() > 1 ? line.at(1) : '0');
        } else if (line == "~") {
            manager->reset();
            manager->setContainer(canvas.get());
            manager->setInitialState(GadgetsInitialState{-1, 0, 0, 0, -1, 0, -1, {}});
        } else if (line == ".") {
            QCoreApplication::processEvents();
        } else {
            const std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(line);
            manager->dispatchGadgetMessage(cmd.get());
        }
        checkRegistry(manager->container() ? canvas.get() : nullptr);
    }
    manager->reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (GadgetsId id : kKinds) check(manager->getGadget(id) == nullptr);
    return 0;
}
