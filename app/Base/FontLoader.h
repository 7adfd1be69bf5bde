#pragma once

#include <QString>

namespace Lyn {

// Registers extra font files with the application so style sheets and views can name them.
class FontLoader {
public:
    // path: a file or resource path. True when the font database gave a valid identifier.
    static bool LoadFontFromFile(const QString& path);
};

}  // namespace Lyn
