#pragma once
// Whether a text on the screen shows as it was written: a label or a QML text item that takes its text as
// plain text (the rule: tests/app/Common/ui/ShownAsWritten.h).
#include <QLabel>
#include <QObject>

#include "../app/Common/ui/ShownAsWritten.h"

namespace ClassroomDriver {

inline bool shownAsWritten(const QLabel* label) {
    return label && SkyvaneTest::shownAsWritten(label->textFormat(), label->text());
}

inline bool qmlTextShownAsWritten(const QObject* text) {
    return text &&
           SkyvaneTest::shownAsWritten(text->property("textFormat").toInt(), text->property("text").toString());
}

}  // namespace ClassroomDriver
