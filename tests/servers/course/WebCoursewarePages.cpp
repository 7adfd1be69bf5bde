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
    " document.title = 'ready'; if (window.onChannelReady) onChannelReady(); }); }"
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

// The slide player: the deck's position (slide from 1, step from 0) with the click counts of its
// slides, the player functions the classroom calls, every call recorded in window.deckCalls (the
// click-count questions apart), and the messages a converted deck sends over "context". The query (a
// package page has none) chooses the deck: clicks=0,1,2 (one count per slide), version, trigger=1 (the
// page takes its own clicks), w and h (the deck's size), manual=1 (a page that only records: it sends
// nothing by itself and its functions do not move it).
const char* const kSlidePlayerScript = R"JS(
window.deckCalls = [];
window.deck = (function() {
  var q = new URLSearchParams(location.search);
  var d = {
    clicks: (q.get('clicks') || '0,1,2').split(',').filter(function(x) { return x !== ''; }).map(Number),
    version: Number(q.get('version') || '1'),
    eventTrigger: q.get('trigger') === '1',
    width: Number(q.get('w') || '1600'),
    height: Number(q.get('h') || '900'),
    manual: q.get('manual') === '1',
    slide: 1, step: 0, clickCountCalls: 0
  };
  d.send = function(m) { context.onMsg(JSON.stringify(m)); };
  d.show = function() {
    var pos = document.getElementById('pos');
    if (pos) pos.textContent = '第 ' + d.slide + ' / ' + d.clicks.length + ' 页 · 第 ' + d.step + ' 步';
    var items = document.getElementById('items');
    if (!items) return;
    items.innerHTML = '';
    for (var i = 1; i <= d.step; ++i) {
      var li = document.createElement('li');
      li.textContent = '要点 ' + i;
      items.appendChild(li);
    }
    document.body.style.background = ['#FFF7F0', '#F0F7FF', '#F3FFF0', '#FFF0F6'][(d.slide - 1) % 4];
  };
  d.moveTo = function(slide, step, report) {
    if (d.manual) return false;
    if (slide < 1 || slide > d.clicks.length || step < 0 || step > d.clicks[slide - 1]) return false;
    d.slide = slide;
    d.step = step;
    d.show();
    d.send({type: 14, slide: slide, step: step, report_progress: report !== false});
    return true;
  };
  d.start = function() {
    d.send({type: 2});
    d.send({type: 1, total_slides: d.clicks.length, total_time: 0, width: d.width, height: d.height,
            event_trigger: d.eventTrigger, version: d.version});
    d.send({type: 3});
    d.show();
    d.send({type: 14, slide: d.slide, step: d.step, report_progress: true});
  };
  d.mediaReport = function(id, isPlay, pos) { d.send({type: 12, id: id, is_play: isPlay, pos: pos}); };
  d.fireTrigger = function(id) { d.send({type: 13, id: id}); };
  return d;
})();
window.onChannelReady = function() { if (!deck.manual) deck.start(); };
window.GotoStep = function(step, slide, flag) {
  deckCalls.push('GotoStep(' + step + ',' + slide + ',' + flag + ')');
  deck.moveTo(slide, step);
};
window.Presentation = {
  Next: function() {
    deckCalls.push('Next()');
    if (deck.step < deck.clicks[deck.slide - 1]) deck.moveTo(deck.slide, deck.step + 1);
    else deck.moveTo(deck.slide + 1, 0);
  },
  Prev: function() {
    deckCalls.push('Prev()');
    if (deck.step > 0) deck.moveTo(deck.slide, deck.step - 1);
    else if (deck.slide > 1) deck.moveTo(deck.slide - 1, deck.clicks[deck.slide - 2]);
  },
  ClickCount: function(n) { deck.clickCountCalls++; return deck.clicks[n - 1]; },
  RunTrigger: function(id) { deckCalls.push('RunTrigger(' + id + ')'); }
};
window.SetMediaState = function(id, isPlay, pos) {
  deckCalls.push('SetMediaState(' + JSON.stringify(id) + ',' + isPlay + ',' + pos + ')');
};
window.activeClick = function(n, extra) {
  deckCalls.push('activeClick(' + n + ',' + JSON.stringify(extra) + ')');
  if (n > 0) deck.moveTo(n, 0);
  else if (n === -1 && deck.slide > 1) deck.moveTo(deck.slide - 1, 0);
};
)JS";

}  // namespace

namespace {

// The H5 player: pages 1 to total (query total=5), reported as bridge requests (an image request for
// "qor_bridge://TYPE?..."), driven by window.qor_bridge.sendMessage, whose calls it records in
// window.bridgeCalls. With manual=1 it does not report its init by itself (player.init()).
const char* const kH5PlayerScript = R"JS(
window.bridgeCalls = [];
window.player = (function() {
  var q = new URLSearchParams(location.search);
  var p = { total: Number(q.get('total') || '5'), page: 1, manual: q.get('manual') === '1', serial: 0 };
  p.bridge = function(type, query) {
    var img = new Image();
    img.src = 'qor_bridge://' + type + (query === undefined ? '' : '?' + query);
  };
  p.report = function(type) {
    p.serial++;
    document.getElementById('pos').textContent = '第 ' + p.page + ' / ' + p.total + ' 页';
    p.bridge(type || 'SEND_PLAYER_PAGE', 'totalPage=' + p.total + '&activePage=' + p.page + '&slideId=s' + p.page);
  };
  p.init = function() { p.report('SEND_PLAYER_INIT'); };
  p.moveTo = function(n) { if (n >= 1 && n <= p.total) { p.page = n; p.report(); } };
  return p;
})();
window.qor_bridge = {
  sendMessage: function() {
    var args = Array.prototype.slice.call(arguments);
    bridgeCalls.push(args.join(','));
    if (args[0] === 'HANDLE_CHANGE_PAGE') {
      if (args[1] === 'goto') player.moveTo(Number(args[2]));
      else if (args[1] === 'nextstep') player.moveTo(player.page + 1);
      else if (args[1] === 'prestep') player.moveTo(player.page - 1);
    } else if (args[0] === 'HANDLE_NEW_SLIDE') {
      player.total++; player.moveTo(player.total);
    } else if (args[0] === 'HANDLE_COPY_SLIDE') {
      player.total++; player.moveTo(player.page + 1);
    }
  }
};
window.addEventListener('load', function() { if (!player.manual) player.init(); });
)JS";

}  // namespace

QByteArray WebCoursewarePages::h5Player() {
    return page(QStringLiteral("h5 player"),
                QStringLiteral("<h2>函数与图像 · 互动练习</h2><p id=\"pos\"></p>"
                               "<p>观察 y = kx + b：k 决定倾斜，b 决定与 y 轴的交点。</p>"),
                QString::fromUtf8(kH5PlayerScript));
}

QByteArray WebCoursewarePages::slidePlayer() {
    return page(QStringLiteral("deck"),
                QStringLiteral("<h2>英语 第一课</h2><p id=\"pos\">1 / 0</p><ul id=\"items\"></ul>"),
                QString::fromUtf8(kSlidePlayerScript));
}

namespace {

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
        if (name == "deck/index.html") return ServedReply::raw(200, slidePlayer(), "text/html");
        if (name == "h5/operable.html") return ServedReply::raw(200, operablePage(), "text/html");
        if (name == "h5/player.html") return ServedReply::raw(200, h5Player(), "text/html");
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
