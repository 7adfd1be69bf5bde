/*
 * Checks the upload headers built from a record and a day. A parameterised test compares the whole
 * header table for three cases of the order id, and a second test looks at text encoding and the
 * day's format. BuildHeaders is called without an Uploader object and gets the day as an argument,
 * so the results do not depend on the date of the run.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <string>

#include "LogUploaderTestSupport.h"
#include "Uploader.h"

using Lyn::Uploader;
using Headers = std::map<std::string, std::string>;

namespace {

struct HeaderCase {
    const char* name;
    const char* v1;
    const char* phone;
    const char* userName;
    const char* expectedOrderId;
};

// The order id is the record's own when it has one, else the phone number and the local day.
const HeaderCase kHeaderCases[] = {
    {"OrderIdOfTheRecord", "13800138000_20251231", "13800138000", "张老师", "13800138000_20251231"},
    {"PhoneAndDayWithoutOne", "", "13800138000", "张老师", "1380013800020260102"},
    {"CrashReportBeforeLogin", "", "88888888", "", "8888888820260102"},
};

// gtest finds this through the argument's namespace, so it must stay beside HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class LogUploaderHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

}  // namespace

TEST_P(LogUploaderHeaderTest, SeventeenHeadersFromTheRecord) {
    const HeaderCase& c = GetParam();
    Lyn::LogUploadRecord::UploadRecord r =
        LogUploaderTest::record(QStringLiteral("/data/log/Skyvane_2026_01_02_08_00_00_000.txt"), 15, 1);
    r.v1 = QString::fromUtf8(c.v1);
    r.userPhoneNum = QString::fromUtf8(c.phone);
    r.userName = QString::fromUtf8(c.userName);

    // With an empty v1 the day goes straight after the phone number: 88888888 and 2 January 2026
    // give 8888888820260102.
    const Headers headers = Uploader::BuildHeaders(r, QDate(2026, 1, 2));
    const Headers expected = {
        {"X-Key-Biz", "velto"},
        {"X-Key-Uid", "1001"},
        {"X-Key-Order-Id", c.expectedOrderId},
        {"X-File-Type", "15"},
        {"X-Key-Telephone", c.phone},
        {"X-Key-Filekey", "Skyvane_2026_01_02_08_00_00_000.txt"},
        {"X-Dorva-Create-Time", "1767225600"},
        {"X-Dorva-Platform", "MAC"},
        {"X-Dorva-Key", "Skyvane"},
        {"X-Dorva-V1", c.v1},
        {"X-Dorva-V2", "RD"},
        {"X-Dorva-Uid", "1001"},
        {"X-Dorva-User-Name", c.userName},
        {"X-Dorva-Os", "Debian GNU/Linux 12 (bookworm)"},
        {"X-Dorva-App", "1.3.0.11"},
        {"X-Dorva-Model", "x86_64"},
        {"Forward-Service-Name", "default"},
    };
    // A map keeps one entry per key, so a key listed twice in expected would leave 16 there and
    // fail the comparison below.
    EXPECT_EQ(headers.size(), 17u);
    EXPECT_EQ(headers, expected);
}

// The case name ends the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, LogUploaderHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(LogUploaderHeaderTableTest, ValuesAreUtf8AndTheDayIsLocal) {
    Lyn::LogUploadRecord::UploadRecord r = LogUploaderTest::record(QStringLiteral("/l/数学 课.txt"), 16, 1);
    const Headers headers = Uploader::BuildHeaders(r, QDate(2026, 12, 31));
    // Nine bytes, three per character, written as escapes so that the check does not depend on the
    // source file's encoding.
    EXPECT_EQ(headers.at("X-Dorva-User-Name"), "\xE5\xBC\xA0\xE8\x80\x81\xE5\xB8\x88");  // 张老师
    EXPECT_EQ(headers.at("X-Key-Filekey"), QStringLiteral("数学 课.txt").toUtf8().toStdString());
    EXPECT_EQ(headers.at("X-Key-Order-Id"), "1380013800020261231");
}
