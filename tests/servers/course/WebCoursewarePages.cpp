#include "WebCoursewarePages.h"

#include <QFile>
#include <QWebChannel>

#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

// Qt's own channel client, from the web channel library's resources.
QByteArray channelScript() {
    // The script is a resource of the web channel library: keep the library loaded where the linker would
    // drop an unreferenced one.
    const void* volatile keep = &QWebChannel::staticMetaObject;
    Q_UNUSED(keep);
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the channel, keeps "context" as window.context and says ready.
const char* const kChannelSetup =
    "<script>"
    "function connectContext(){ if (typeof qt === 'undefined') { document.title = 'no channel'; return; }"
    " new QWebChannel(qt.webChannelTransport, function(channel){ window.context = channel.objects.context;"
    " document.title = 'ready'; }); }"
    "window.addEventListener('load', connectContext);</script>";

QByteArray page(const QString& title, const QString& body, const QString& script) {
    // The channel client inline: a page needs nothing else from its server to reach the program.
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>").arg(title) +
            QStringLiteral("<script>") + QString::fromUtf8(channelScript()) + QStringLiteral("</script>") +
            QString::fromLatin1(kChannelSetup) + QStringLiteral("<script>") + script +
            QStringLiteral("</script><style>body{font-family:sans-serif;color:#2E3D4B;margin:24px}"
                           "a{color:#FF6A00;display:block;margin:10px 0}</style></head><body>") +
            body + QStringLiteral("</body></html>"))
        .toUtf8();
}

QByteArray deckPage() {
    return page(QStringLiteral("deck"),
                QStringLiteral("<h2>英语 第一课</h2><p id=\"pos\">1 / 0</p>"),
                QStringLiteral("window.deckCalls = [];"
                               "window.GotoStep = function(step, slide, flag) {"
                               " deckCalls.push('GotoStep(' + step + ',' + slide + ',' + flag + ')'); };"
                               "window.Presentation = { Next: function() { deckCalls.push('Next()'); },"
                               " Prev: function() { deckCalls.push('Prev()'); } };"));
}

QByteArray operablePage() {
    return page(QStringLiteral("h5"),
                QStringLiteral("<h2>函数与图像 练习</h2><p>在白板上画出 y = 2x + 1。</p>"
                               "<button onclick=\"send('jump')\">到白板</button>"
                               "<button onclick=\"send('endjump')\">回到练习</button>"),
                QStringLiteral(
                    "window.send = function(kind) {"
                    " var cmd = {jump: {command: 'jump', current: 2, total: 5}, endjump: {command: 'endjump'},"
                    "  close: {command: 'close'}}[kind] || {command: kind};"
                    " if (kind === 'jumpValue') { context.onMsg({command: 'jump', current: 2, total: 5}); return; }"
                    " context.onMsg('qor_cw_cmd://' + JSON.stringify(cmd)); };"));
}

}  // namespace

QByteArray WebCoursewarePages::sourceSite(int index, const QString& otherOriginUrl) {
    return page(QStringLiteral("source %1").arg(index),
                QStringLiteral("<h2>扩展资源 %1</h2><p>本地服务的示例资源站点。</p>"
                               "<a href=\"#\" onclick=\"send(0);return false;\">函数与图像 练习</a>"
                               "<a href=\"#\" onclick=\"send(1);return false;\">口算大闯关 (游戏)</a>"
                               "<a id=\"other\" href=\"%2\">另一个站点</a>")
                    .arg(index)
                    .arg(otherOriginUrl),
                QStringLiteral("window.coursewares = [{url: location.origin + '/local/web/h5/operable.html',"
                               " courseName: '函数与图像 练习', gameType: 0},"
                               " {url: location.origin + '/local/web/h5/operable.html?game=1',"
                               " courseName: '口算大闯关', gameType: 1}];"
                               "window.send = function(i) { context.onMsg(JSON.stringify(coursewares[i])); };"));
}

void WebCoursewarePages::install(LoopbackHttpsServer& server) {
    server.onPrefix("GET", kPrefix, [](const ServedRequest& request) {
        const QByteArray name = request.path.mid(static_cast<int>(qstrlen(kPrefix)));
        if (name == "deck/index.html") return ServedReply::raw(200, deckPage(), "text/html");
        if (name == "h5/operable.html") return ServedReply::raw(200, operablePage(), "text/html");
        if (name == "other/index.html") {
            // Reached as "localhost": another origin than the sites' "127.0.0.1".
            return ServedReply::raw(
                200,
                page(QStringLiteral("other"), QStringLiteral("<h2>另一个站点</h2>"),
                     QStringLiteral("window.send = function() { context.onMsg(JSON.stringify({url:"
                                    " location.origin + '/local/web/h5/operable.html', courseName: 'other',"
                                    " gameType: 0})); };")),
                "text/html");
        }
        return ServedReply::raw(404, "no page");
    });
}

}  // namespace SkyvaneServers
