// GUI-thread time of the device pop-up's show (three lists, two volumes, the defaults) and of each test
// page's start and stop over the real session library, beside the plain library calls underneath: one
// libpulse enumeration of sources and sinks on a connected context, and one libavdevice open and close of
// the test-pattern camera. A private PulseAudio daemon with two null sinks; SKYVANE_CAMERA=synthetic.
#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "Base/Locale.h"
#include "Common/Device/DeviceDetectCameraWidget.h"
#include "Common/Device/DeviceDetectMicWidget.h"
#include "Common/Device/DeviceDetectSpeakerWidget.h"
#include "Common/Device/DeviceList.h"
#include "Common/Device/CameraSelectionWidget.h"
#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/Device/MicSelectionWidget.h"
#include "Common/Device/SpeakerSelectionWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PulseAudioSink.h"

namespace {

QString g_sound;

// The pop-up is built once before the loop, so its construction stays out of the figure and each
// pass times a show of the same widget.
void BM_PopupShow(benchmark::State& state) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    for (auto _ : state) {
        popup.show();
        // Hiding and the events it leaves behind run off the clock. The hide is needed for the
        // next pass: Qt does next to nothing for a show() on a widget that is already visible.
        state.PauseTiming();
        popup.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Wall time, because time spent waiting on another process such as the sound server would not
// appear in this thread's CPU time.
BENCHMARK(BM_PopupShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three lists, volumes and defaults without the show: what the facade's device calls cost.
void BM_PopupListsOnly(benchmark::State& state) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    for (auto _ : state) {
        popup.micPicker()->refreshDevice();
        popup.speakerPicker()->refreshDevice();
        popup.cameraPicker()->refreshDevice();
    }
}
BENCHMARK(BM_PopupListsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One device name through the facade, as the lists ask for each row.
void BM_FacadeMicrophoneName(benchmark::State& state) {
    char name[Lyn::DeviceList::kNameBytes];
    for (auto _ : state) benchmark::DoNotOptimize(Lyn::DeviceList::name(Lyn::DeviceList::Microphone, 0, name));
}
BENCHMARK(BM_FacadeMicrophoneName)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plain peer: what the pop-up's lists rest on, on a context that is already connected.
struct Pulse {
    // The loop has no thread of its own: callbacks run inside pa_mainloop_iterate on the calling
    // thread, so they may change the caller's locals without a lock.
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = nullptr;
    bool ready = false;
    // Blocks until the context is ready or can no longer become so. The caller must look at
    // `ready` before using the context, since a failed connection also returns normally.
    Pulse() {
        context = pa_context_new(pa_mainloop_get_api(loop), "bench");
        pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(context);
            if (s == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            // Unconnected, failed and terminated all count as not good, so a refused connection
            // ends the loop instead of waiting for ever.
            if (!PA_CONTEXT_IS_GOOD(s)) break;
            pa_mainloop_iterate(loop, 1, nullptr);
        }
    }
    // The context uses the loop's API, so it is disconnected and released before the loop is
    // freed.
    ~Pulse() {
        pa_context_disconnect(context);
        pa_context_unref(context);
        pa_mainloop_free(loop);
    }
    // Takes over the caller's reference to the operation and drops it at the end. A null
    // operation, which libpulse returns when a request could not be made, comes back at once.
    void wait(pa_operation* op) {
        while (op && pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_mainloop_iterate(loop, 1, nullptr);
        if (op) pa_operation_unref(op);
    }
};

void BM_PlainPulseEnumeration(benchmark::State& state) {
    Pulse pulse;
    if (!pulse.ready) {
        state.SkipWithError("no PulseAudio context");
        return;
    }
    int names = 0;
    for (auto _ : state) {
        // The call only queues the request; the answer arrives while wait() turns the loop. Sinks
        // are asked for after the sources are complete, so a pass costs two round trips one after
        // the other.
        pulse.wait(pa_context_get_source_info_list(
            pulse.context,
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                // libpulse calls once per entry with eol 0 and once more at the end with eol set
                // and no info; that last call must not be counted.
                if (!eol && info) ++*static_cast<int*>(data);
            },
            &names));
        pulse.wait(pa_context_get_sink_info_list(
            pulse.context,
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                if (!eol && info) ++*static_cast<int*>(data);
            },
            &names));
    }
    // The total is divided by the iterations. A daemon with just two null sinks and their two
    // monitor sources adds 4 a pass, so 100 passes give 400 and the counter shows 4.
    state.counters["devices"] = benchmark::Counter(names, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainPulseEnumeration)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times the start (measureStart) or the stop of a page's test; the other half runs untimed.
template <typename Page>
void startStop(benchmark::State& state, bool measureStart) {
    // One page serves the whole run, so building it and its first refresh are not timed.
    Page page(nullptr);
    page.refreshDevice(0);
    for (auto _ : state) {
        // With measureStart the clock runs from here until after isDetecting() and stays paused
        // through the stop. Without it the clock is paused here, runs only around stopDetect(),
        // and is paused again. Either way it is paused when the events are processed, and the one
        // resume at the end of the pass fits both.
        if (!measureStart) state.PauseTiming();
        page.startDetect();
        const bool started = page.isDetecting();
        if (measureStart) state.PauseTiming();
        if (!started) {
            state.SkipWithError("the test did not start");
            state.ResumeTiming();
            break;
        }
        if (!measureStart) state.ResumeTiming();
        page.stopDetect();
        if (!measureStart) state.PauseTiming();
        // Events left by the start and stop are handled before the next pass, so they are not
        // charged to its timed half.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_MicTestStart(benchmark::State& s) { startStop<Lyn::DeviceDetectMicWidget>(s, true); }
void BM_MicTestStop(benchmark::State& s) { startStop<Lyn::DeviceDetectMicWidget>(s, false); }
void BM_SpeakerTestStart(benchmark::State& s) { startStop<Lyn::DeviceDetectSpeakerWidget>(s, true); }
void BM_SpeakerTestStop(benchmark::State& s) { startStop<Lyn::DeviceDetectSpeakerWidget>(s, false); }
void BM_CameraTestStart(benchmark::State& s) { startStop<Lyn::DeviceDetectCameraWidget>(s, true); }
void BM_CameraTestStop(benchmark::State& s) { startStop<Lyn::DeviceDetectCameraWidget>(s, false); }
// The count is fixed because the library otherwise chooses it from measured time alone, and the
// untimed half of each pass could make such a run very long.
BENCHMARK(BM_MicTestStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_MicTestStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_SpeakerTestStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_SpeakerTestStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_CameraTestStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_CameraTestStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The plain peer of the camera start and stop: the same test pattern opened and closed through
// libavdevice's lavfi input.
void BM_PlainLavfiOpenClose(benchmark::State& state) {
    // Found only after avdevice_register_all() has run in main, and only if the installed
    // libavdevice includes lavfi.
    const AVInputFormat* lavfi = av_find_input_format("lavfi");
    if (!lavfi) {
        state.SkipWithError("no lavfi input");
        return;
    }
    for (auto _ : state) {
        // Null makes avformat_open_input allocate the context; a failed open leaves nothing to
        // close. No packet is read, so the figure is opening and closing alone.
        AVFormatContext* context = nullptr;
        if (avformat_open_input(&context, "testsrc=size=640x480:rate=30", lavfi, nullptr) != 0) {
            state.SkipWithError("lavfi open failed");
            break;
        }
        avformat_close_input(&context);
    }
}
BENCHMARK(BM_PlainLavfiOpenClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    // Both variables are set before QApplication exists, as Qt picks its platform plugin there.
    // The camera setting is forced, while a platform chosen by the caller is kept.
    qputenv("SKYVANE_CAMERA", "synthetic");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ruv::setLogLevel(Ruv::LOG_LEVEL_FATAL + 1);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    avdevice_register_all();
    // Declared before the session facade is started, so the daemon object is still alive when the
    // facade is taken down at the end of main.
    SkyvaneTest::PulseAudioSink sink;
    QString error;
    if (!sink.start(&error)) {
        std::fprintf(stderr, "no private sound server: %s\n", qPrintable(error));
        return 1;
    }
    QProcess pactl;
    // The private daemon's environment sends the module to that daemon and not to the desktop's
    // own sound server.
    pactl.setProcessEnvironment(sink.environment());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=bench_second")});
    pactl.waitForFinished(10000);
    QTemporaryDir dir;
    if (!Lyn::ZoneFrameWrapper::GetInstance()->Init(dir.path())) {
        std::fprintf(stderr, "no session facade\n");
        return 1;
    }
    Lyn::DeviceList::setTestSoundPath(QStringLiteral(SKYVANE_TEST_SOUND));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The widgets are locals of the benchmark functions and are gone by now, so the facade can be
    // shut down and then destroyed.
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    return 0;
}
