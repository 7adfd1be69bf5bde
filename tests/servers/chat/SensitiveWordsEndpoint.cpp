/*
 * Serves a word list over a GET route whose handler shares one state block with the object, so
 * later setter calls change the next replies.
 */
#include "SensitiveWordsEndpoint.h"

#include <QFile>

namespace SkyvaneServers {

SensitiveWordsEndpoint::SensitiveWordsEndpoint(LoopbackHttpsServer& server, const QByteArray& list)
    : m_state(std::make_shared<State>()) {
    // An empty list selects the default here, whereas setList stores an empty list as it is.
    m_state->list = list.isEmpty() ? defaultList() : list;
    // The handler holds its own reference; capturing this would dangle once the object is
    // destroyed.
    std::shared_ptr<State> state = m_state;
    server.on("GET", kPath, [state](const ServedRequest&) {
        // Counted before the mode is checked, so 404 and dropped requests count too.
        ++state->gets;
        switch (state->mode.load()) {
            case Mode::NotFound: return ServedReply::raw(404, "not found");
            case Mode::Drop: return ServedReply::raw(200, QByteArray()).dropped();
            case Mode::Serve: break;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        return ServedReply::raw(200, state->list);
    });
}

void SensitiveWordsEndpoint::setMode(Mode mode) { m_state->mode = mode; }

void SensitiveWordsEndpoint::setList(const QByteArray& list) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->list = list;
}

int SensitiveWordsEndpoint::getCount() const { return m_state->gets.load(); }

QByteArray SensitiveWordsEndpoint::defaultList() {
    QFile file(QStringLiteral(SKYVANE_SENSITIVE_WORDS_FILE));
    QByteArray list = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Keeps the demo word on its own line: "a" becomes "a\n" first. An unreadable or empty file
    // yields the demo word alone.
    if (!list.isEmpty() && !list.endsWith('\n')) list += '\n';
    return list + QByteArray("演示敏感词");
}

}  // namespace SkyvaneServers
