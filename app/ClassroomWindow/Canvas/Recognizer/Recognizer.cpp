/*
 * Samples a stroke's path into evenly spaced points relative to its bounding box, has the shared
 * engine classify them and shifts the answer back into the path's coordinates. The static handle
 * count decides when the plug-in object is created and destroyed. A handle holds only a weak
 * pointer, so recognize has to lock it on each call.
 */
#include "ClassroomWindow/Canvas/Recognizer/Recognizer.h"

#include <cmath>

#include "ClassroomWindow/Canvas/Recognizer/RecognizerPlugin.h"

namespace Lyn {

int Recognizer::m_recognizerCount = 0;
std::unique_ptr<RecognizerPlugin> Recognizer::m_recognizerPlugin;
int Recognizer::m_executeCount = 0;
int Recognizer::m_lastInputPointCount = 0;

namespace {
constexpr double kMinLength = 50;
constexpr double kMaxLength = 5000;
constexpr int kSampleStep = 2;
}  // namespace

Recognizer::Recognizer() {
    const int n = m_recognizerCount++;
    if (n == 0 && !m_recognizerPlugin) m_recognizerPlugin = std::make_unique<RecognizerPlugin>();
    if (!m_recognizerPlugin) return;
    m_pointer = m_recognizerPlugin->createRecognizer();
}

Recognizer::~Recognizer() {
    const int n = m_recognizerCount--;
    if (n == 1 && m_recognizerPlugin) {
        // Moving the plug-in out first empties the static pointer, so isPluginLoaded already
        // answers false while the plug-in's destructor runs.
        std::unique_ptr<RecognizerPlugin> plugin = std::move(m_recognizerPlugin);
        plugin.reset();
    }
    m_pointer.reset();
}

bool Recognizer::isPluginLoaded() { return m_recognizerPlugin && m_recognizerPlugin->isLoaded(); }

RecognizerResult Recognizer::recognize(const QPainterPath& path) {
    RecognizerResult result;
    const double length = path.length();
    // A stroke outside 50 to 5000 units comes back as type -1 without points and leaves both
    // counters untouched.
    if (length < kMinLength || length > kMaxLength) return result;
    const std::shared_ptr<Plugin::IRecognizer> engine = m_pointer.lock();
    if (!engine) return result;
    const QRectF bounds = path.boundingRect();
    const QPointF origin = bounds.topLeft();

    Plugin::RecognizerInput input;
    input.width = bounds.width();
    input.height = bounds.height();
    const int limit = static_cast<int>(std::ceil(length));
    input.points.reserve(static_cast<size_t>(limit / kSampleStep + 1));
    // Since limit is the length rounded up, d stays below the path's end: a length of 51.3 gives
    // limit 52 and samples at 0, 2, up to 50, which is 26 points.
    for (int d = 0; d < limit; d += kSampleStep) {
        const QPointF point = path.pointAtPercent(path.percentAtLength(d)) - origin;
        input.points.push_back(Plugin::RecognizerPoint{point.x(), point.y()});
    }
    Plugin::RecognizerOutput output;
    output.kind = -1;
    ++m_executeCount;
    m_lastInputPointCount = static_cast<int>(input.points.size());
    if (engine->execute(input, output)) {
        result.type = output.kind;
        result.points.reserve(static_cast<int>(output.points.size()));
        for (const Plugin::RecognizerPoint& point : output.points) {
            result.points.append(QPointF(point.x, point.y) + origin);
        }
    }
    return result;
}

}  // namespace Lyn
