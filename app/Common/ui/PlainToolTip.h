#pragma once
// A tool tip that shows its text as written. Qt shows a tip as markup when it looks like markup (a tag in
// its first line), so a member's name such as "<img src=...>" would show as a picture: such a text goes
// out as a rich-text tip of its escaped characters, any other text as it is.
#include <QString>
#include <QTextDocument>

namespace Lyn {

inline QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

}  // namespace Lyn
