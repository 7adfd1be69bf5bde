#pragma once

#include <QString>

class QApplication;

namespace Lyn {

// The program's style sheets: the application sheet ":/skin.css" followed by the skin's
// ":/style/skin.css", applied once at start-up.
class SkinStyleSheet {
public:
    static const char* const kApplicationSheet;
    static const char* const kSkinSheet;

    // The two sheets joined by a line break; a sheet that cannot be read is logged and left out.
    static QString joined();
    static void apply(QApplication& app);
};

}  // namespace Lyn
