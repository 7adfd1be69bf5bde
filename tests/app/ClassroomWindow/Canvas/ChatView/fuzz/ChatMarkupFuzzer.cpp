// Any received chat text: its display markup holds no markup of the sender's own. Every "<" opens one of
// the two marks the list makes (a line break, or an emotion picture of the resources), and no quote of
// the text survives unescaped. The bytes go in twice: as the text itself, and as the chat message's JSON
// the room delivers (decoded as the canvas decodes it, the event's text then shown).
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sanitizer/lsan_interface.h>

#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace {

void checkMarkup(const QString& text) {
    const QString markup = Lyn::ChatDisplayView::chatMarkup(text);
    static const QRegularExpression allowed(
        QStringLiteral("<br>|<img src='\\.\\./\\.\\./\\.\\./\\.\\./\\.\\./Emotion/([1-9]|[1-3][0-9]|4[0-8])\\.png'>"));
    QString rest = markup;
    rest.remove(allowed);
    if (rest.contains(QLatin1Char('<')) || rest.contains(QLatin1Char('>')) || rest.contains(QLatin1Char('"')) ||
        rest.contains(QLatin1Char('\''))) {
        std::abort();
    }
}

void quiet(int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Ruv::setLogHandler(&quiet);
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    checkMarkup(QString::fromUtf8(bytes));
    // Qt 5.15's JSON parser loses the value it replaces when a key repeats: the read runs with leak
    // checking off (the sync codec's own fuzzer checks the reader's memory on unique-key input).
    __lsan_disable();
    const std::shared_ptr<Lyn::BaseCmd> command = Lyn::ConvertJsonToSyncCmd(bytes);
    __lsan_enable();
    if (const auto* event = dynamic_cast<const Lyn::ChatEvent*>(command.get())) {
        // The reader keeps the buffer terminated.
        if (std::memchr(event->msg, '\0', sizeof(event->msg)) == nullptr) std::abort();
        checkMarkup(QString::fromUtf8(event->msg));
    }
    return 0;
}
