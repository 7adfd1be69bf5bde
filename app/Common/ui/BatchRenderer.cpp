#include "Common/ui/BatchRenderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <rlottie.h>

#include <algorithm>
#include <string>
#include <unordered_set>

Q_LOGGING_CATEGORY(lcLottieQtBodymovinRenderThread, "qt.lottieqt.bodymovin.render.thread")

namespace {
// The environment variable that raises the number of frames kept ready ahead.
const char kCacheSizeVariable[] = "QLOTTIE_RENDER_CACHE_SIZE";
}  // namespace

BatchRenderer* BatchRenderer::s_instance = nullptr;

BatchRenderer::Entry::Entry() = default;
BatchRenderer::Entry::~Entry() = default;

BatchRenderer::BatchRenderer() : QThread(nullptr) {
    bool ok = false;
    const int requested = qEnvironmentVariable(kCacheSizeVariable).toInt(&ok, 10);
    if (ok && requested > 0) {
        m_cacheSize = requested;
        qCDebug(lcLottieQtBodymovinRenderThread) << "Setting frame cache size to" << m_cacheSize;
    }
}

BatchRenderer* BatchRenderer::instance() {
    if (!s_instance) {
        static bool post_routine_added = false;
        if (!post_routine_added) {
            qAddPostRoutine(deleteInstance);
            post_routine_added = true;
        }
        s_instance = new BatchRenderer;
    }
    return s_instance;
}

void BatchRenderer::deleteInstance() {
    delete s_instance;
    s_instance = nullptr;
}

BatchRenderer::~BatchRenderer() {
    {
        // Waking under the lock: the thread checks for interruption under it too, so it cannot
        // slip into its wait after the check and miss this wake.
        QMutexLocker lock(&m_lock);
        requestInterruption();
        m_wakeUp.wakeAll();
    }
    wait();
    m_animators.clear();
}

void BatchRenderer::registerAnimator(Lyn::ILottie* animator) {
    QMutexLocker lock(&m_lock);
    qCDebug(lcLottieQtBodymovinRenderThread) << "Register Animator:" << static_cast<void*>(animator);
    m_animators.erase(animator);
    auto entry = std::make_unique<Entry>();
    entry->animator = animator;
    entry->startFrame = animator->getStartFrame();
    entry->endFrame = animator->getEndFrame();
    entry->currentFrame = animator->getStartFrame();
    entry->direction = 1;
    if (qGuiApp) entry->devicePixelRatio = qGuiApp->devicePixelRatio();
    parse(*entry, animator->getSourceContent());
    m_animators[animator] = std::move(entry);
    m_wakeUp.wakeAll();
}

void BatchRenderer::deregisterAnimator(Lyn::ILottie* animator) {
    QMutexLocker lock(&m_lock);
    qCDebug(lcLottieQtBodymovinRenderThread) << "Deregister Animator:" << static_cast<void*>(animator);
    m_animators.erase(animator);
}

bool BatchRenderer::gotoFrame(Lyn::ILottie* animator, int frame) {
    QMutexLocker lock(&m_lock);
    auto it = m_animators.find(animator);
    if (it == m_animators.end()) return false;
    Entry& entry = *it->second;
    qCDebug(lcLottieQtBodymovinRenderThread)
        << "Animator:" << static_cast<void*>(animator) << "Goto frame:" << frame;
    entry.currentFrame = frame;
    entry.direction = 1;
    pruneFrameCache(entry);
    // Resume after the frames already held for the view. Preparing again a frame the view is
    // about to hand back would leave the cache full of drawn frames and stall the animation.
    for (size_t passed = 0; passed < entry.frameCache.size() && entry.frameCache.count(entry.currentFrame) > 0;
         ++passed) {
        entry.currentFrame = nextFrame(entry, entry.currentFrame);
    }
    m_wakeUp.wakeAll();
    return true;
}

int BatchRenderer::nextFrame(const Entry& entry, int frame) {
    const qint64 next = static_cast<qint64>(frame) + entry.direction;
    if (next > entry.endFrame) return entry.startFrame;
    if (next < entry.startFrame) return entry.endFrame;
    return static_cast<int>(next);
}

size_t BatchRenderer::framesWanted(const Entry& entry) const {
    // Never more frames than the animation has: a short animation would otherwise keep the loop
    // looking for a frame it does not have while holding the lock.
    const qint64 frames_in_range = std::max<qint64>(1, static_cast<qint64>(entry.endFrame) - entry.startFrame + 1);
    return static_cast<size_t>(std::min<qint64>(m_cacheSize, frames_in_range));
}

void BatchRenderer::pruneFrameCache(Entry& entry) {
    // Only the frames the view plays next from the current frame stay. That drops the frames behind
    // it, and also frames far ahead after a jump backwards, which would otherwise keep the cache full
    // of frames the view does not ask for, so the frame it waits for would never be prepared.
    std::unordered_set<int> reachable;
    int frame = entry.currentFrame;
    for (size_t i = 0; i < framesWanted(entry); ++i) {
        reachable.insert(frame);
        frame = nextFrame(entry, frame);
    }
    for (auto it = entry.frameCache.begin(); it != entry.frameCache.end();) {
        if (reachable.count(it->first) == 0) {
            qCDebug(lcLottieQtBodymovinRenderThread)
                << "Animator:" << static_cast<void*>(entry.animator) << "Remove frame from cache" << it->first;
            it = entry.frameCache.erase(it);
        } else {
            ++it;
        }
    }
}

const BatchRenderer::Frame* BatchRenderer::getFrame(Lyn::ILottie* animator, int frameNumber) {
    QMutexLocker lock(&m_lock);
    auto it = m_animators.find(animator);
    if (it == m_animators.end()) return nullptr;
    auto frame = it->second->frameCache.find(frameNumber);
    return frame == it->second->frameCache.end() ? nullptr : frame->second.get();
}

void BatchRenderer::frameRendered(Lyn::ILottie* animator, int frameNumber) {
    QMutexLocker lock(&m_lock);
    auto it = m_animators.find(animator);
    if (it == m_animators.end()) return;
    qCDebug(lcLottieQtBodymovinRenderThread)
        << "Animator:" << static_cast<void*>(animator) << "Remove frame from cache" << frameNumber;
    if (it->second->frameCache.erase(frameNumber) > 0) m_wakeUp.wakeAll();
}

int BatchRenderer::parse(Entry& entry, const QByteArray& json) const {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (root.isEmpty()) return -1;
    std::unique_ptr<rlottie::Animation> animation = rlottie::Animation::loadFromData(
        std::string(json.constData(), static_cast<size_t>(json.size())), std::string(), std::string(), false);
    if (!animation) {
        qCDebug(lcLottieQtBodymovinRenderThread)
            << "Animator:" << static_cast<void*>(entry.animator) << "content is no animation";
        return -1;
    }
    size_t width = 0;
    size_t height = 0;
    animation->size(width, height);
    const qreal ratio = entry.devicePixelRatio > 0 ? entry.devicePixelRatio : 1.0;
    const auto device_side = [ratio](size_t side) {
        return static_cast<int>(std::min<qreal>(kMaxRenderSide, static_cast<qreal>(side) * ratio + 0.5));
    };
    entry.renderSize = QSize(device_side(width), device_side(height));
    entry.fileStartFrame = static_cast<int>(root.value(QStringLiteral("ip")).toDouble());
    entry.blueprint = std::move(animation);
    return 0;
}

std::unique_ptr<BatchRenderer::Frame> BatchRenderer::renderFrame(const Entry& entry, int frameNumber) const {
    auto frame = std::make_unique<Frame>();
    frame->number = frameNumber;
    if (!entry.blueprint || entry.renderSize.isEmpty()) return frame;
    QImage image(entry.renderSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return frame;
    image.fill(Qt::transparent);
    // The animation counts its frames from its own start; frames outside it show its nearest end.
    const qint64 total = static_cast<qint64>(entry.blueprint->totalFrame());
    const qint64 own = std::clamp<qint64>(static_cast<qint64>(frameNumber) - entry.fileStartFrame, 0,
                                          std::max<qint64>(0, total - 1));
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), static_cast<size_t>(image.width()),
                             static_cast<size_t>(image.height()), static_cast<size_t>(image.bytesPerLine()));
    entry.blueprint->renderSync(static_cast<size_t>(own), surface);
    image.setDevicePixelRatio(entry.devicePixelRatio);
    frame->image = std::move(image);
    return frame;
}

void BatchRenderer::prerender(Entry& entry) {
    const size_t wanted = framesWanted(entry);
    const qint64 frames_in_range = std::max<qint64>(1, static_cast<qint64>(entry.endFrame) - entry.startFrame + 1);
    // Each turn fills a slot or steps past a cached frame; within the range an empty slot comes up.
    for (qint64 turn = 0; entry.frameCache.size() < wanted && turn <= frames_in_range + 1; ++turn) {
        std::unique_ptr<Frame>& slot = entry.frameCache[entry.currentFrame];
        if (!slot) slot = renderFrame(entry, entry.currentFrame);
        qCDebug(lcLottieQtBodymovinRenderThread) << "Animator:" << static_cast<void*>(entry.animator)
                                                 << "Frame drawn to cache. FN:" << entry.currentFrame;
        emit frameReady(entry.animator, entry.currentFrame);
        entry.currentFrame = nextFrame(entry, entry.currentFrame);
    }
}

void BatchRenderer::run() {
    qCDebug(lcLottieQtBodymovinRenderThread) << "rendering thread" << QThread::currentThread();
    QMutexLocker lock(&m_lock);
    while (!isInterruptionRequested()) {
        for (auto& item : m_animators) prerender(*item.second);
        m_wakeUp.wait(&m_lock);
    }
}
