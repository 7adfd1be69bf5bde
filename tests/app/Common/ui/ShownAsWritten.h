#pragma once
// How a text shows on the screen: whether a label or a QML text item takes it as plain text, and what a
// tool tip shows of it. Qt's automatic format (the default of labels, QML texts and tool tips) takes a text
// with a tag in its first line for markup, so a member's name such as "<img src=...>" would show as a
// picture, fetched from where it says.
#include <QString>
#include <QTextDocument>

namespace SkyvaneTest {

// Whether a text in that format (Qt::TextFormat's numbers, which a QML Text's textFormat also holds; its
// others, rich, Markdown and styled text, are markup) shows as written.
inline bool shownAsWritten(int format, const QString& text) {
    if (format == Qt::PlainText) return true;
    return format == Qt::AutoText && !Qt::mightBeRichText(text);
}

// The characters a tool tip shows of its text.
inline QString shownToolTip(const QString& tip) {
    QTextDocument document;
    if (Qt::mightBeRichText(tip)) {
        document.setHtml(tip);
    } else {
        document.setPlainText(tip);
    }
    return document.toPlainText();
}

}  // namespace SkyvaneTest
