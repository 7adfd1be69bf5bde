#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Base/Locale.h"
#include "Common/core/PLocale.h"
#include "TestPaths.h"

namespace {

QString fixture(const char* name) {
    return SkyvaneTest::dataDir() + QStringLiteral("/locale/") + QLatin1String(name);
}

QHash<QString, QString> load(const char* name) {
    QHash<QString, QString> table;
    Lyn::Locale::GetInstance().LoadLocaleFile(fixture(name), table);
    return table;
}

}  // namespace

TEST(LocaleTest, TrickyLines) {
    const QHash<QString, QString> t = load("tricky.txt");
    EXPECT_EQ(t.value("IDS_TABS"), QStringLiteral("制表符分隔")) << "the first text of a key wins";
    EXPECT_EQ(t.value("IDS_BLANKS"), QStringLiteral("空格分隔"));
    EXPECT_EQ(t.value("IDS_PADDED"), QStringLiteral("两端空白"));
    EXPECT_EQ(t.value("IDS_QUOTED"), QStringLiteral("请点击\"确定\"按钮"));
    EXPECT_EQ(t.value("SOME WORDS"), "key of words");
    EXPECT_EQ(t.value("IDS_SAME"), QStringLiteral("制表符分隔")) << "a repeated text is still stored";
    EXPECT_EQ(t.value("IDS_PLACEHOLDER"), QStringLiteral("第%1页，共%2页"));
    for (const char* absent : {"IDS_EMPTY", "IDS_ONEQUOTE", "IDS_NUL", ""}) {
        EXPECT_FALSE(t.contains(QLatin1String(absent))) << absent;
    }
    EXPECT_EQ(t.size(), 8);
}

TEST(LocaleTest, LineRule) {
    const Lyn::Locale& l = Lyn::Locale::GetInstance();
    QString key;
    QString text;
    struct Case {
        const char* line;
        bool valid;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"IDS_A\t\t\"x\"\n", true, "IDS_A", "x"},
        {"  IDS_A  \t \"x y\"  \r\n", true, "IDS_A", "x y"},
        {"A  B \t\"t\"", true, "A B", "t"},
        {"\"only\"", false, "", ""},
        {"IDS_A \"\"", false, "", ""},
        {"IDS_A \"", false, "", ""},
        {"IDS_A \"open", false, "", ""},
        {"", false, "", ""},
        {"\n", false, "", ""},
    };
    for (const Case& c : cases) {
        key.clear();
        text.clear();
        EXPECT_EQ(l.CheckLineValidity(QString::fromUtf8(c.line), key, text), c.valid) << c.line;
        if (c.valid) {
            EXPECT_EQ(key, QLatin1String(c.key));
            EXPECT_EQ(text, QLatin1String(c.text));
        }
    }
}

TEST(LocaleTest, StrictTwinNeedsOneTab) {
    PLocale* strict = PLocale::getInstance();
    QString key;
    QString text;
    EXPECT_TRUE(strict->CheckLineValidity("IDS_A\t\"x\"\r\n", key, text));
    EXPECT_EQ(key, "IDS_A");
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(strict->CheckLineValidity("IDS_B\t\"\n", key, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(strict->CheckLineValidity("IDS_C  \"x\"\n", key, text));
    EXPECT_FALSE(strict->CheckLineValidity("IDS_D\t\t\"x\"\n", key, text));
    QHash<QString, QString> t;
    strict->LoadLocaleFile(fixture("tricky.txt"), t);
    EXPECT_TRUE(t.contains("IDS_ONE_TAB"));
    EXPECT_FALSE(t.contains("IDS_BLANKS"));
}

TEST(LocaleTest, InitMergesFirstFileWinsAndLookupMisses) {
    Lyn::Locale& l = Lyn::Locale::GetInstance();
    EXPECT_EQ(l.Init(fixture("tricky.txt")), 0);
    EXPECT_EQ(l.Init(fixture("second.txt")), 0);
    EXPECT_EQ(l.Init(fixture("missing.txt")), 0);
    EXPECT_EQ(l.Init(QString()), 0);
    EXPECT_EQ(l.GetStringFromID("IDS_TABS"), QStringLiteral("制表符分隔"));
    EXPECT_EQ(l.GetStringFromID("IDS_EXTRA"), QStringLiteral("额外"));
    EXPECT_EQ(l.GetStringFromID("ids_tabs"), "");
    EXPECT_EQ(l.GetStringFromID("IDS_NOT_THERE"), "");
}

TEST(LocaleTest, ProgramTableLoadsWithModuleHeadings) {
    QHash<QString, QString> t;
    Lyn::Locale::GetInstance().LoadLocaleFile(":/Locales/zh-CN.txt", t);
    for (const char* heading : {"IDS_COMMON_MODULE", "IDS_LOGIN_MODULE", "IDS_UPGRADE_MODULE", "IDS_CLASSROOM_MODULE",
                                "IDS_MONITOR_MODULE", "IDS_SETTING_MODULE", "IDS_SERVER_MODULE"}) {
        EXPECT_TRUE(t.contains(QLatin1String(heading))) << heading;
    }
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        EXPECT_FALSE(it.value().contains('\\')) << it.key().toStdString();
    }
}

TEST(LocaleTest, ProgramTableNamesEachKeyOnce) {
    // A key written twice keeps its first text, so a later edit of the second copy would never show.
    QFile file(QStringLiteral(":/Locales/zh-CN.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, int> lines;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty()) continue;
        const QString key = line.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        EXPECT_FALSE(lines.contains(key)) << key.toStdString() << " on lines " << lines.value(key) << " and " << number;
        lines.insert(key, number);
    }
}
