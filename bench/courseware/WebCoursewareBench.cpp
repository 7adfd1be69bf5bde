// Per request of an H5 page, the interceptor takes the address's text and tests it for the bridge; a
// page asks for scripts, styles, pictures and media, almost none of them bridge requests. 10,000 plain
// addresses of a realistic mix per iteration; the empty pass only touches each address.
#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>
#include <QUrl>
#include <QVector>

#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

namespace {

constexpr int kRequests = 10000;

const QVector<QUrl>& plainRequests() {
    static const QVector<QUrl> urls = [] {
        QVector<QUrl> out;
        out.reserve(kRequests);
        const char* const kinds[] = {"js/main.%1.js", "css/theme.%1.css", "img/page-%1.png?v=20261227",
                                     "media/clip-%1.mp4#t=0,12", "api/progress?lesson=3&page=%1&token=abc"};
        for (int i = 0; i < kRequests; ++i) {
            out << QUrl(QStringLiteral("https://res.example.com/courseware/lesson-3/") +
                        QString::fromLatin1(kinds[i % 5]).arg(i));
        }
        return out;
    }();
    return urls;
}

void BM_InterceptorPlainRequests(benchmark::State& state) {
    const QVector<QUrl>& urls = plainRequests();
    QString type;
    QMap<QString, QString> params;
    for (auto _ : state) {
        int bridges = 0;
        for (const QUrl& url : urls) {
            bridges += Lyn::CoursewarePageMessage::readBridgeRequest(url.toString(), &type, &params) !=
                       Lyn::CoursewarePageMessage::NotBridge;
        }
        benchmark::DoNotOptimize(bridges);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_InterceptorPlainRequests)->Unit(benchmark::kMicrosecond);

void BM_EmptyInterceptorPlainRequests(benchmark::State& state) {
    const QVector<QUrl>& urls = plainRequests();
    for (auto _ : state) {
        for (const QUrl& url : urls) benchmark::DoNotOptimize(&url);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_EmptyInterceptorPlainRequests)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
