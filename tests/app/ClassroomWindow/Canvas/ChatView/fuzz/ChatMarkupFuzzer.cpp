// Any received chat text: its display markup holds no markup of the sender's own. Every "<" opens one of
// the two marks the list makes (a line break, or an emotion picture of the resources), and no quote of
// the text survives unescaped.
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString markup = Lyn::ChatDisplayView::chatMarkup(text);
    static const QRegularExpression allowed(
        QStringLiteral("<br>|<img src='\\.\\./\\.\\./\\.\\./\\.\\./\\.\\./Emotion/([1-9]|[1-3][0-9]|4[0-8])\\.png'>"));
    QString rest = markup;
    rest.remove(allowed);
    if (rest.contains(QLatin1Char('<')) || rest.contains(QLatin1Char('>')) || rest.contains(QLatin1Char('"')) ||
        rest.contains(QLatin1Char('\''))) {
        std::abort();
    }
    return 0;
}
