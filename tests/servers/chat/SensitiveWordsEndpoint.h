#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>

#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

// The chat's sensitive-word list as the content-delivery host serves it: GET "/client/sensi_words.txt",
// UTF-8, one word per line. For the client's fallback to its built-in copy it can answer 404 or drop the
// connection instead. Safe from any thread; the handler stays registered after the object is gone.
class SensitiveWordsEndpoint {
public:
    static constexpr const char* kPath = "/client/sensi_words.txt";
    enum class Mode { Serve, NotFound, Drop };

    // Serves list (default: the program's built-in list read from the source tree, plus the demo word
    // "演示敏感词", so a run shows which list the client holds).
    explicit SensitiveWordsEndpoint(LoopbackHttpsServer& server, const QByteArray& list = QByteArray());

    void setMode(Mode mode);
    void setList(const QByteArray& list);
    int getCount() const;

    // The built-in list of the source tree with the demo word.
    static QByteArray defaultList();

private:
    struct State {
        std::mutex mutex;
        QByteArray list;
        std::atomic<Mode> mode{Mode::Serve};
        std::atomic<int> gets{0};
    };
    std::shared_ptr<State> m_state;
};

}  // namespace SkyvaneServers
