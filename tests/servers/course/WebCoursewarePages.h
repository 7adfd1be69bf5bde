#pragma once

#include <QByteArray>
#include <QString>

namespace SkyvaneServers {

class LoopbackHttpsServer;

// The web courseware pages of the local service ("/local/web/..."):
// - a slide deck page ("deck/index.html"): a slide player that records every call in window.deckCalls
//   and reports its position, media and triggers (see slidePlayer);
// - the extension-resource sites (the courseware sources' "…/index.html" pages): each lists two web
//   courseware and sends the chosen one over the channel object "context" as {"url", "courseName",
//   "gameType"}, and links to a page of another origin (the same server under "localhost") that sends too;
// - an operable H5 page ("h5/operable.html") that sends "jump", "endjump" and "close" over "context";
// - an H5 player ("h5/player.html", see h5Player).
// Every page carries Qt's channel client inline and says it is ready by its title "ready" once its
// channel is up; window.send(kind) sends.
class WebCoursewarePages {
public:
    static constexpr const char* kPrefix = "/local/web/";

    static void install(LoopbackHttpsServer& server);
    // The page served for a source index (1 to 3): the extension site.
    static QByteArray sourceSite(int index, const QString& otherOriginUrl);
    // The slide player page, also the index.html of the slide package.
    static QByteArray slidePlayer();
    // The H5 player page ("h5/player.html"): bridge requests out, window.qor_bridge.sendMessage in.
    static QByteArray h5Player();
};

}  // namespace SkyvaneServers
