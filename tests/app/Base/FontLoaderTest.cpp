#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTemporaryDir>

#include "Base/FontLoader.h"
#include "TempHome.h"

namespace {
// A font Debian ships (fonts-dejavu-core).
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

TEST(FontLoaderTest, RegistersAFontFile) {
    ASSERT_TRUE(QFile::exists(kSystemFont));
    EXPECT_TRUE(Lyn::FontLoader::LoadFontFromFile(QString::fromLatin1(kSystemFont)));
    EXPECT_TRUE(QFontDatabase().families().contains(QStringLiteral("DejaVu Sans")));
}

TEST(FontLoaderTest, RefusesWhatIsNoFont) {
    QTemporaryDir dir;
    const QString notAFont = dir.filePath("notes.ttf");
    ASSERT_TRUE(SkyvaneTest::writeFile(notAFont, "this is not a font"));
    EXPECT_FALSE(Lyn::FontLoader::LoadFontFromFile(notAFont));
    EXPECT_FALSE(Lyn::FontLoader::LoadFontFromFile(dir.filePath("missing.otf")));
    EXPECT_FALSE(Lyn::FontLoader::LoadFontFromFile(QStringLiteral(":/no/such/font.otf")));
}
