/*
 * Launches a private PulseAudio daemon from a script written at run time and polls until its
 * monitor can be opened for recording. That open stream goes to a reader thread, which counts
 * every block it reads and keeps the block only while a recording is on. The calling thread and
 * the reader share the kept bytes and the recording flag under one mutex, and the byte count and
 * the stop flag as atomics. start() has to succeed before a recording can begin, and stop() joins
 * the reader before the daemon object and its folder go.
 */
#include "PulseAudioSink.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cmath>

#include "TestWait.h"

namespace SkyvaneTest {

namespace {

// Monitor reads of 10 ms.
constexpr int kReadBytes = PulseAudioSink::kRecordRate / 100 * 2;
// Bytes of the recording per millisecond of sound.
constexpr qint64 kBytesPerMs = PulseAudioSink::kRecordRate / 1000 * 2;

// The daemon gets SIGTERM when the test process ends in any way (a crash, CTest's timeout, a kill), so
// none is left behind holding its socket.
class DaemonProcess : public QProcess {
protected:
    // Runs in the child between fork and exec, so only plain system calls belong here. Linux ties
    // the death signal to the thread that forked: call start() on a thread that outlives the
    // daemon.
    void setupChildProcess() override {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test process died before prctl took effect, no signal would ever come; a changed
        // parent pid reveals that.
        if (::getppid() != m_parent) ::_exit(1);
    }

private:
    // Set when the object is constructed, in the parent, so the forked child compares against the
    // test's pid and not its own.
    const pid_t m_parent = ::getpid();
};

}  // namespace

PulseAudioSink::PulseAudioSink() = default;

PulseAudioSink::~PulseAudioSink() { stop(); }

QString PulseAudioSink::serverAddress() const {
    // Empty before start() and after stop(), when there is no folder.
    return m_dir ? QStringLiteral("unix:") + m_dir->filePath(QStringLiteral("native")) : QString();
}

bool PulseAudioSink::addToneSource() const {
    // Runs one pactl command against this daemon, through environment(); true only if it started,
    // ended in time and returned 0.
    auto pactl = [this](const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("pactl"), args);
        const bool ok = p.waitForStarted(kWaitMs) && waitForProcessEnd(p) && p.exitCode() == 0;
        if (out) *out = p.readAllStandardOutput();
        return ok;
    };
    const QString name = QString::fromLatin1(kToneSinkName);
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name,
                QStringLiteral("sink_properties=device.description=ToneSink")})) {
        return false;
    }
    // The daemon moves every stream of the old default source to the new one, this object's monitor
    // reader too: those streams go back to the sink's monitor, or the reader would record the tone instead
    // of what the clients play.
    QByteArray before;
    // The list has to be taken before the default changes, so that it names the streams the daemon
    // is about to move.
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &before) ||
        !pactl({QStringLiteral("set-default-source"), name + QStringLiteral(".monitor")})) {
        return false;
    }
    for (const QByteArray& line : before.split('\n')) {
        // The lines are tab-separated with the stream's index first; the newline at the end of the
        // output leaves an empty last piece, which is skipped.
        const QByteArray index = line.split('\t').value(0).trimmed();
        if (index.isEmpty()) continue;
        if (!pactl({QStringLiteral("move-source-output"), QString::fromLatin1(index),
                    QString::fromLatin1(kSinkName) + QStringLiteral(".monitor")})) {
            return false;
        }
    }
    return true;
}

bool PulseAudioSink::writeTone(const QString& path, int hz, int ms) {
    // The product is 64-bit because 48000 * ms passes the int range from 44740 ms on. 250 ms gives
    // 12000 samples, 24000 bytes.
    QByteArray pcm(static_cast<int>(static_cast<qint64>(kRecordRate) * ms / 1000) * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < pcm.size() / 2; ++i) {
        samples[i] = static_cast<qint16>(16384 * std::sin(2 * M_PI * hz * i / kRecordRate));
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(pcm) == pcm.size();
}

// Works for a frequency that is no whole number of cycles in the data too, though less exactly. A
// sine of amplitude A over n samples sums to about A * n / 2, hence the factor 2 / n: 480 samples
// of writeTone()'s 1000 Hz (10 cycles) sum to about 16384 * 240 and give back about 16384.
double PulseAudioSink::magnitude(const QByteArray& pcm, double hz) {
    const auto* x = reinterpret_cast<const qint16*>(pcm.constData());
    const int n = pcm.size() / 2;
    if (n == 0) return 0;
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / kRecordRate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double s = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can push the power just below zero, and the root would then be NaN.
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n;
}

QProcessEnvironment PulseAudioSink::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    return env;
}

bool PulseAudioSink::isRunning() const { return m_daemon && m_daemon->state() == QProcess::Running; }

bool PulseAudioSink::start(QString* error, bool exportToProcess) {
    // Makes start() repeatable: assigning to m_reader while it is still joinable would terminate
    // the program.
    stop();
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty()) {
        if (error) *error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/skyvane-pulse.XXXXXX"));
    if (!m_dir->isValid()) {
        if (error) *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = m_dir->path();
    QDir().mkpath(root + QStringLiteral("/run"));
    // This folder serves as XDG_RUNTIME_DIR, which must be open to its owner only.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only what the tests need: the socket and one null sink (no device detection, no idle suspension, so
    // the monitor runs all the time).
    QFile script(root + QStringLiteral("/default.pa"));
    if (!script.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("cannot write the daemon script");
        return false;
    }
    // Anonymous access is needed because the daemon gets a HOME of its own, so clients would not
    // share its cookie.
    script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1/native\n"
                                "load-module module-null-sink sink_name=%2 rate=48000 channels=2\n"
                                "set-default-sink %2\n")
                     .arg(root, QString::fromLatin1(kSinkName))
                     .toUtf8());
    script.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    // An earlier start() may have exported this variable into the test process, from which the
    // daemon's environment is copied.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon = std::make_unique<DaemonProcess>();
    m_daemon->setProcessEnvironment(env);
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    m_daemon->setStandardOutputFile(root + QStringLiteral("/daemon.log"));
    // Without -n the default script would run as well. Staying in the foreground keeps the daemon
    // this QProcess's direct child, which terminate() and the death signal reach.
    m_daemon->start(daemon, {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                             QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=warning")});
    if (!m_daemon->waitForStarted(kWaitMs)) {
        if (error) *error = QStringLiteral("pulseaudio did not start");
        m_daemon.reset();
        return false;
    }
    // Ready once the monitor can be recorded.
    const QByteArray server = serverAddress().toUtf8();
    const QByteArray device = QByteArray(kSinkName) + ".monitor";
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kRecordRate;
    spec.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    // Asks for 960-byte fragments, 10 ms of sound, to match the reader's blocks; otherwise the
    // server may deliver in much larger pieces.
    attr.fragsize = kReadBytes;
    pa_simple* stream = nullptr;
    const QDeadlineTimer deadline(kWaitMs);
    int pulseError = 0;
    while (!stream) {
        // The script creates the socket before the sink, so the file alone does not prove
        // readiness; a failed open is simply tried again after 50 ms.
        if (QFile::exists(root + QStringLiteral("/native"))) {
            stream = pa_simple_new(server.constData(), "skyvane-tests", PA_STREAM_RECORD, device.constData(), "monitor",
                                   &spec, nullptr, &attr, &pulseError);
        }
        if (stream) break;
        if (m_daemon->state() != QProcess::Running || deadline.hasExpired()) {
            // The log must be read before stop(), which deletes the folder holding it.
            QFile log(root + QStringLiteral("/daemon.log"));
            log.open(QIODevice::ReadOnly);
            if (error) {
                *error = QStringLiteral("pulseaudio did not answer (%1): %2")
                             .arg(QString::fromUtf8(pa_strerror(pulseError)), QString::fromUtf8(log.readAll()));
            }
            stop();
            return false;
        }
        QThread::msleep(50);
    }
    // stop() left the flag set, and the count has to restart so that startRecording() waits for
    // this daemon's first data. Both must be done before the thread runs.
    m_stopReading.store(false);
    m_totalBytes.store(0);
    // The thread owns the stream from here on and frees it when its loop ends.
    m_reader = std::thread(&PulseAudioSink::readMonitor, this, stream);
    if (exportToProcess) qputenv("PULSE_SERVER", server);
    return true;
}

void PulseAudioSink::readMonitor(void* opaque) {
    auto* stream = static_cast<pa_simple*>(opaque);
    QByteArray buffer(kReadBytes, Qt::Uninitialized);
    while (!m_stopReading.load()) {
        int pulseError = 0;
        if (pa_simple_read(stream, buffer.data(), static_cast<size_t>(buffer.size()), &pulseError) < 0) break;
        // Counted with or without a recording: startRecording() waits for the first bytes, and
        // stopRecording() measures its tail by the count.
        m_totalBytes += buffer.size();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recording) m_recorded += buffer;
    }
    pa_simple_free(stream);
}

// Can be called repeatedly or without a start(). The flag alone cannot wake a blocked read, so the
// daemon is ended before the join.
void PulseAudioSink::stop() {
    m_stopReading.store(true);
    if (m_daemon) {
        m_daemon->terminate();
        waitForProcessEnd(*m_daemon);
    }
    // A read in progress ends when the daemon goes, at the latest.
    if (m_reader.joinable()) m_reader.join();
    m_daemon.reset();
    m_dir.reset();
}

bool PulseAudioSink::startRecording(QString* error) {
    if (!isRunning()) {
        if (error) *error = QStringLiteral("no daemon");
        return false;
    }
    const QDeadlineTimer deadline(kWaitMs);
    // Sound played right after this returns would otherwise fall into the monitor's start-up gap.
    while (m_totalBytes.load() == 0) {
        if (deadline.hasExpired()) {
            if (error) *error = QStringLiteral("the monitor gives nothing");
            return false;
        }
        QThread::msleep(10);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Starting again drops whatever an earlier recording still holds.
    m_recorded.clear();
    m_recording = true;
    return true;
}

QByteArray PulseAudioSink::recordedSoFar() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recorded;
}

QByteArray PulseAudioSink::stopRecording(int tailMs) {
    // The tail is counted in sound the monitor delivered, not in time passed: a loaded machine that reads
    // the monitor late still gets the whole tail.
    if (tailMs > 0) {
        // At 96 bytes per ms, the default 300 ms is 28800 bytes, or 30 blocks. If the deadline
        // passes first, the caller gets what is there, with no sign that the tail is short.
        const qint64 until = m_totalBytes.load() + tailMs * kBytesPerMs;
        const QDeadlineTimer deadline(kWaitMs);
        while (m_totalBytes.load() < until && isRunning() && !deadline.hasExpired()) QThread::msleep(5);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = false;
    QByteArray out;
    // The swap hands over the data without a copy and leaves the member empty, so a second call
    // returns nothing.
    out.swap(m_recorded);
    return out;
}

}  // namespace SkyvaneTest
