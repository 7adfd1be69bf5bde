// N members' cameras in the classroom (N = 4, 9, 16) through the camera strip, beside a plain decoding and
// painting loop in the same run, both on the X server the program shows on (run it under Xvfb with
// QT_QPA_PLATFORM=xcb; the OpenGL displays then draw through Mesa).
// - Strip: N H.264 streams of the synthetic camera's test pattern at 640 x 360 and 15 pictures a second,
//   each decoded by libParlo's H.264 decoder on a thread of its own and handed through the strip's
//   on_remote_video to its member's tile: the teacher's head seat and seven students in the strip, the
//   other students' tiles on the canvas below it, each painted by its OpenGL display.
// - Plain loop: the same streams, each decoded by a libavcodec context on a thread of its own, converted
//   with libyuv into a QImage, and painted with QPainter::drawImage into N cells of the same sizes in one
//   widget, at the same rate.
// Over 30 s each reports the process's CPU (every thread, in % of one core), the pictures handed over but
// never painted (a newer one replaced them first), and the media thread's hand-off time (the call into
// on_remote_video, and for the plain loop the hand-over of the converted image).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QMutex>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <libyuv.h>

#include "Base/Locale.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/SkinStyleSheet.h"
#include "FakeZoneFrame.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "object/VideoDecoder.h"
#include "object/VideoEncoder.h"
#include "object/VideoFramePlanes.h"
#include "object/camera/TestPatternSource.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lyn::PeerView;

constexpr int kWidth = 640, kHeight = 360, kRate = 15;
constexpr int kStreamPictures = 150;  // ten seconds, looped from its key frame
constexpr auto kMeasured = std::chrono::seconds(30);
constexpr auto kWarmUp = std::chrono::seconds(3);
constexpr uint32_t kTeacher = 1, kLocal = 90, kFirstStudent = 20;
constexpr int kStripTiles = 8;
constexpr int kCanvasWidth = 1487, kCanvasHeight = 800;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// Runs the GUI thread's event loop for d (sleeping while there is nothing to do, as the program's does).
void spin(Clock::duration d) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()), &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// The synthetic camera's pictures, H.264-encoded once by libParlo's encoder; every stream plays them.
const std::vector<std::vector<uint8_t>>& stream() {
    static const std::vector<std::vector<uint8_t>> packets = [] {
        std::vector<std::vector<uint8_t>> out;
        auto enc = Parlo::CreateX264Encoder();
        Parlo::VideoEncoderInfo info{kRate, kWidth, kHeight};
        enc->SetCodecInfo(info);
        ParloCapture::TestPatternSource camera;
        if (!enc->Init() || !camera.Open(kWidth, kHeight, kRate)) return out;
        for (int n = 0; n < kStreamPictures; ++n) {
            const uint8_t* planes[3] = {};
            int strides[3] = {};
            if (!camera.Next(planes, strides)) break;
            Parlo::VideoFrame in;
            in.data_y = const_cast<uint8_t*>(planes[0]);
            in.data_u = const_cast<uint8_t*>(planes[1]);
            in.data_v = const_cast<uint8_t*>(planes[2]);
            in.width = kWidth;
            in.height = kHeight;
            in.stride_y = strides[0];
            in.stride_u = strides[1];
            in.stride_v = strides[2];
            unsigned char* data = nullptr;
            int length = 0, key = 0;
            if (enc->EncodeVideoData(in, &data, &length, &key, n == 0) && length > 0) {
                std::vector<uint8_t> bytes(data, data + length);
                bytes.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
                out.push_back(std::move(bytes));
            }
        }
        enc->UnInit();
        return out;
    }();
    return packets;
}

// N streams at the camera's rate, each on its own thread, spread over one picture interval.
class Streams {
public:
    using Decode = std::function<void(int stream, const std::vector<uint8_t>& packet, std::vector<double>& handoffUs)>;
    Streams(int n, Decode decode) : m_handoff(static_cast<size_t>(n)) {
        const auto interval = std::chrono::microseconds(1000000 / kRate);
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            m_threads.emplace_back([this, i, n, interval, start, decode] {
                const auto& packets = stream();
                auto next = start + interval * i / n;
                for (size_t k = 0; !m_stop.load(); ++k) {
                    std::this_thread::sleep_until(next);
                    next += interval;
                    const bool counting = m_counting.load();
                    std::vector<double> scratch;
                    decode(i, packets[k % packets.size()], counting ? m_handoff[static_cast<size_t>(i)] : scratch);
                }
            });
        }
    }
    ~Streams() { stop(); }
    void count(bool on) { m_counting = on; }
    void stop() {
        m_stop = true;
        for (auto& t : m_threads) {
            if (t.joinable()) t.join();
        }
    }
    std::vector<double> handoffUs() const {
        std::vector<double> all;
        for (const auto& h : m_handoff) all.insert(all.end(), h.begin(), h.end());
        return all;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_counting{false};
    std::vector<std::vector<double>> m_handoff;
    std::vector<std::thread> m_threads;
};

// Pictures painted by a tile's display: a paint that finds a newer picture than the last one painted.
class PaintCounter : public QObject {
public:
    PaintCounter(QObject* display, std::shared_ptr<PeerView::FrameSink> sink) : m_sink(std::move(sink)) {
        display->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            const uint64_t now = m_sink->frames.load();
            if (now != m_lastPainted) ++painted;
            m_lastPainted = now;
        }
        return false;
    }
    uint64_t delivered() const { return m_sink->frames.load(); }
    uint64_t painted = 0;

private:
    std::shared_ptr<PeerView::FrameSink> m_sink;
    uint64_t m_lastPainted = 0;
};

// The room model over the recording fake facade, the local member a student off the stage.
void prepareRoom() {
    static bool ready = [] {
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":90,"token":"t"})"));
        SkyvaneTest::FakeZoneFrame::resetFactory();
        if (!Lyn::ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp/skyvane-bench-strip-logs"))) return false;
        Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        RORirode::init();
        RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
        Lyn::SkinStyleSheet::apply(*qApp);
        return true;
    }();
    (void)ready;
    PUserManager::getInstance()->init();
    PStageManager::getInstance()->init();
    PCourseManager::getInstance()->setCurrentCourseId(QStringLiteral("bench"));
    PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{
        {"course_id", "bench"}, {"have_group_flag", 0}, {"course_conf", QJsonObject{{"stage_count", 17}}}});
}

Parlo::UserInfo member(uint32_t uid, uint32_t identity, uint32_t bits) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.state_bits = bits;
    info.nick_name = "n" + std::to_string(uid);
    return info;
}

// What the strip run measured of its tiles' sizes, for the plain loop's cells.
std::map<int, std::vector<QSize>> g_cellSizes;

void reportCommon(benchmark::State& state, double cpu, double wall, uint64_t delivered, uint64_t painted,
                  const std::vector<double>& handoff) {
    state.SetIterationTime(wall);
    state.counters["cpu_pct_of_core"] = cpu / wall * 100.0;
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["painted"] = static_cast<double>(painted);
    state.counters["dropped_pct"] =
        delivered ? static_cast<double>(delivered - std::min(delivered, painted)) * 100.0 / static_cast<double>(delivered) : 0;
    state.counters["handoff_p50_us"] = percentile(handoff, 0.5);
    state.counters["handoff_p99_us"] = percentile(handoff, 0.99);
    state.counters["handoff_max_us"] = handoff.empty() ? 0 : *std::max_element(handoff.begin(), handoff.end());
}

void BM_CameraStrip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (stream().empty()) {
        state.SkipWithError("encoder");
        return;
    }
    prepareRoom();
    auto* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    QWidget window;
    window.setObjectName(QStringLiteral("BenchWindow"));
    QWidget* canvas = new QWidget(&window);
    auto* strip = new Lyn::CameraView(&window);
    strip->move(0, 0);
    strip->setFixedWidth(kCanvasWidth);
    canvas->setGeometry(0, strip->height(), kCanvasWidth, kCanvasHeight);
    window.setFixedSize(kCanvasWidth, strip->height() + kCanvasHeight);
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&window] { return &window; };
    Lyn::HttpUiHooks::classroomGetCanvasViewSize = [canvas](QWidget*) { return canvas->size(); };
    Lyn::HttpUiHooks::classroomGetCanvasViewPos = [canvas](QWidget*) { return canvas->pos(); };
    Lyn::HttpUiHooks::classroomGetCameraViewSize = [strip](QWidget*) { return strip->size(); };
    Lyn::HttpUiHooks::classroomGetTitleBarSize = [](QWidget*) { return QSize(kCanvasWidth, 0); };
    Lyn::PeerViewArea::getInstance()->reset(canvas->size());
    window.show();
    // The teacher (head seat) and N - 1 students on the stage.
    emit bridge->signal_on_local_user_add(member(kLocal, 6, 0));
    emit bridge->signal_on_remote_user_add(member(kTeacher, 9, Parlo::UserStateStage));
    std::vector<uint32_t> uids{kTeacher};
    for (int i = 0; i < n - 1; ++i) {
        uids.push_back(kFirstStudent + static_cast<uint32_t>(i));
        emit bridge->signal_on_remote_user_add(member(uids.back(), 6, Parlo::UserStateStage));
    }
    spin(std::chrono::milliseconds(800));
    // Past the strip's eight: on the canvas, one after the other (the moves are serialised).
    std::vector<QPointer<PeerView>> tiles;
    for (const auto& v : strip->peerList()) tiles.push_back(v);
    for (size_t i = kStripTiles; i < tiles.size(); ++i) {
        if (!tiles[i]) continue;
        tiles[i]->fallInAreaPosition();
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (tiles[i] && tiles[i]->GetMode() != PeerView::CanvasMode && Clock::now() < end) spin(std::chrono::milliseconds(20));
    }
    spin(std::chrono::milliseconds(500));

    Streams streams(n, [strip, &uids](int i, const std::vector<uint8_t>& packet, std::vector<double>& handoff) {
        thread_local std::shared_ptr<Parlo::VideoDecoder> dec;
        if (!dec) {
            dec = Parlo::CreateX264Decoder();
            dec->Init();
        }
        Parlo::VideoFrame out{};
        if (!dec->DecodeVideoData(const_cast<unsigned char*>(packet.data()),
                                  static_cast<int>(packet.size() - AV_INPUT_BUFFER_PADDING_SIZE), out))
            return;
        const auto t0 = Clock::now();
        strip->on_remote_video(uids[static_cast<size_t>(i)], 0, out);
        handoff.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        Parlo::FreeVideoFramePlanes(out);
    });
    spin(kWarmUp);
    std::vector<std::unique_ptr<PaintCounter>> counters;
    std::vector<QSize> sizes;
    for (const auto& v : tiles) {
        if (!v) continue;
        auto* display = v->findChild<QOpenGLWidget*>();
        if (!display) continue;
        counters.push_back(std::make_unique<PaintCounter>(display, v->frameSink()));
        sizes.push_back(display->size());
    }
    g_cellSizes[n] = sizes;
    for (auto _ : state) {
        std::vector<uint64_t> from;
        for (const auto& c : counters) {
            from.push_back(c->delivered());
            c->painted = 0;
        }
        streams.count(true);
        const double cpu0 = processCpuSeconds();
        const auto t0 = Clock::now();
        spin(kMeasured);
        const double cpu = processCpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        streams.count(false);
        uint64_t delivered = 0, painted = 0;
        for (size_t i = 0; i < counters.size(); ++i) {
            delivered += counters[i]->delivered() - from[i];
            painted += counters[i]->painted;
        }
        reportCommon(state, cpu, wall, delivered, painted, streams.handoffUs());
        state.counters["tiles_painting"] = static_cast<double>(counters.size());
    }
    streams.stop();
    counters.clear();
    delete strip;
    Lyn::PeerViewManager::Destroy();
    Lyn::HttpUiHooks::reset();
    PStageManager::getInstance()->uninitialize();
    PUserManager::getInstance()->uninitialize();
    PCourseManager::getInstance()->uninitialize();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_CameraStrip)->Arg(4)->Arg(9)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// N cells of the strip run's tile sizes (or the program's at 1920 pixels: 180 x 135 in the strip, the
// canvas cells below), painted from the latest converted image of each stream.
class PlainWall : public QWidget {
public:
    explicit PlainWall(const std::vector<QSize>& sizes) : m_cells(sizes.size()) {
        int x = 0, y = 0, rowHeight = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (x + sizes[i].width() > kCanvasWidth) {
                x = 0;
                y += rowHeight + 4;
                rowHeight = 0;
            }
            m_cells[i].rect = QRect(QPoint(x, y), sizes[i]);
            x += sizes[i].width() + 4;
            rowHeight = std::max(rowHeight, sizes[i].height());
        }
        setFixedSize(kCanvasWidth, y + rowHeight + 4);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Media thread.
    void hand(int i, QImage image) {
        Cell& c = m_cells[static_cast<size_t>(i)];
        {
            QMutexLocker lock(&c.lock);
            c.image = std::move(image);
            ++c.sequence;
        }
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }
    uint64_t delivered() {
        uint64_t sum = 0;
        for (auto& c : m_cells) {
            QMutexLocker lock(&c.lock);
            sum += c.sequence;
        }
        return sum;
    }
    uint64_t painted = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x33, 0x33, 0x33));
        for (auto& c : m_cells) {
            QImage image;
            uint64_t sequence = 0;
            {
                QMutexLocker lock(&c.lock);
                image = c.image;
                sequence = c.sequence;
            }
            if (image.isNull()) continue;
            p.drawImage(c.rect, image);
            if (sequence != c.painted) ++painted;
            c.painted = sequence;
        }
    }

private:
    struct Cell {
        QRect rect;
        QMutex lock;
        QImage image;
        uint64_t sequence = 0;
        uint64_t painted = 0;  // GUI thread
    };
    std::vector<Cell> m_cells;
};

void BM_PlainDecodePaintLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (stream().empty()) {
        state.SkipWithError("encoder");
        return;
    }
    std::vector<QSize> sizes = g_cellSizes[n];
    if (sizes.empty()) {
        for (int i = 0; i < n; ++i) sizes.push_back(i < kStripTiles ? QSize(180, 135) : QSize(320, 240));
    }
    PlainWall wall(sizes);
    wall.show();
    spin(std::chrono::milliseconds(500));
    Streams streams(static_cast<int>(sizes.size()), [&wall](int i, const std::vector<uint8_t>& packet,
                                                            std::vector<double>& handoff) {
        struct Decoder {
            AVCodecContext* ctx = nullptr;
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            Decoder() {
                ctx = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
                if (ctx && avcodec_open2(ctx, ctx->codec, nullptr) != 0) avcodec_free_context(&ctx);
            }
            ~Decoder() {
                av_frame_free(&frame);
                av_packet_free(&pkt);
                avcodec_free_context(&ctx);
            }
        };
        thread_local Decoder d;
        if (!d.ctx) return;
        d.pkt->data = const_cast<uint8_t*>(packet.data());
        d.pkt->size = static_cast<int>(packet.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        if (avcodec_send_packet(d.ctx, d.pkt) != 0 || avcodec_receive_frame(d.ctx, d.frame) != 0) return;
        QImage image(d.frame->width, d.frame->height, QImage::Format_RGB32);
        libyuv::I420ToARGB(d.frame->data[0], d.frame->linesize[0], d.frame->data[1], d.frame->linesize[1],
                           d.frame->data[2], d.frame->linesize[2], image.bits(), image.bytesPerLine(),
                           d.frame->width, d.frame->height);
        const auto t0 = Clock::now();
        wall.hand(i, std::move(image));
        handoff.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    });
    spin(kWarmUp);
    for (auto _ : state) {
        const uint64_t delivered0 = wall.delivered(), painted0 = wall.painted;
        streams.count(true);
        const double cpu0 = processCpuSeconds();
        const auto t0 = Clock::now();
        spin(kMeasured);
        const double cpu = processCpuSeconds() - cpu0;
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        streams.count(false);
        reportCommon(state, cpu, seconds, wall.delivered() - delivered0, wall.painted - painted0, streams.handoffUs());
    }
    streams.stop();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PlainDecodePaintLoop)->Arg(4)->Arg(9)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
