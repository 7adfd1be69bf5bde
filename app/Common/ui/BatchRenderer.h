#pragma once

#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>
#include <QMutex>
#include <QSize>
#include <QThread>
#include <QWaitCondition>

#include <memory>
#include <unordered_map>

#include "Common/ui/ILottie.h"

namespace rlottie {
class Animation;
}

Q_DECLARE_LOGGING_CATEGORY(lcLottieQtBodymovinRenderThread)

// The one process-wide animation render thread. For every registered animation it keeps the parsed
// animation and renders a few frames ahead of the view into pictures; the GUI thread only draws a
// ready picture and hands it back, which lets the thread prepare the next one.
class BatchRenderer : public QThread {
    Q_OBJECT

public:
    // Frames kept ready ahead per animation unless "QLOTTIE_RENDER_CACHE_SIZE" asks for more.
    static constexpr int kDefaultCacheSize = 2;
    // Largest side of a prepared picture; the animation's size comes from a file.
    static constexpr int kMaxRenderSide = 4096;

    // One prepared frame: the animation drawn at one frame number, at the animation's own size.
    struct Frame {
        int number = 0;
        QImage image;
    };

    struct Entry {
        Entry();
        ~Entry();
        Lyn::ILottie* animator = nullptr;
        std::unique_ptr<rlottie::Animation> blueprint;  // null when the content is no animation
        int fileStartFrame = 0;                          // "ip": the animation's own frame 0
        QSize renderSize;                                // device pixels
        qreal devicePixelRatio = 1.0;
        int startFrame = 0;
        int endFrame = 0;
        int currentFrame = 0;  // the next frame the render thread prepares
        int direction = 1;
        std::unordered_map<int, std::unique_ptr<Frame>> frameCache;
    };

    static BatchRenderer* instance();
    static void deleteInstance();

    ~BatchRenderer() override;

    int cacheSize() const { return m_cacheSize; }

    // The prepared frame, or null. The picture stays valid until the caller hands it back with
    // frameRendered, jumps with gotoFrame or deregisters.
    const Frame* getFrame(Lyn::ILottie* animator, int frameNumber);

public slots:
    void registerAnimator(Lyn::ILottie* animator);
    void deregisterAnimator(Lyn::ILottie* animator);
    bool gotoFrame(Lyn::ILottie* animator, int frame);
    void frameRendered(Lyn::ILottie* animator, int frameNumber);

signals:
    // Render thread, lock held: a receiver connected directly must not call back into the renderer.
    void frameReady(Lyn::ILottie* animator, int frameNumber);

protected:
    void run() override;
    // Builds the entry's animation from the JSON text; -1 when it is no animation.
    int parse(Entry& entry, const QByteArray& json) const;
    void prerender(Entry& entry);

private:
    BatchRenderer();
    void pruneFrameCache(Entry& entry);
    // The frame the thread prepares after this one: upward, wrapping from the end to the start.
    static int nextFrame(const Entry& entry, int frame);
    // How many frames the cache holds for this entry: the cache size, or fewer for a short animation.
    size_t framesWanted(const Entry& entry) const;
    std::unique_ptr<Frame> renderFrame(const Entry& entry, int frameNumber) const;

    static BatchRenderer* s_instance;

    QMutex m_lock;  // guards the table, every entry and every frame cache
    QWaitCondition m_wakeUp;
    int m_cacheSize = kDefaultCacheSize;
    std::unordered_map<Lyn::ILottie*, std::unique_ptr<Entry>> m_animators;
};
