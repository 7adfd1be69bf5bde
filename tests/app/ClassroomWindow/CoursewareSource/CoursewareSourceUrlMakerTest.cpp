/*
 * Checks how CoursewareSourceUrlMaker adds login, role and course data to a courseware address,
 * takes the token out again, and decides which addresses may load or carry the token. What it adds
 * comes from process-wide state: the PLoginManager login, the local user behind ZoneFrameWrapper,
 * the HttpUiHooks course hook and the configured source hosts. SetUp fills all of these but the
 * hook, and TearDown clears the wrapper, the hook and the hosts so that nothing leaks into the
 * next test. The tests then change one input at a time and compare whole addresses, because the
 * order of the parameters counts too.
 */
#include <gtest/gtest.h>
#include <parlo/ZoneFrameDefines.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/HttpUiHooks.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"

using Lyn::CoursewareSourceInfo;
using Lyn::CoursewareSourceUrlMaker;
using SkyvaneNetTest::LogCapture;
using SkyvaneTest::FakeZoneFrame;

namespace {

// Has to equal the token in SetUp's login data, or the log test would search for text that no
// address carries.
const char* const kToken = "s3cr3t-t0ken";

class CoursewareSourceUrlMakerTest : public SkyvaneNetTest::NetTest {
protected:
    // The order matters: the old factory state and wrapper go first, so that Init builds on a new
    // fake, and only then can current() return it. setIdentity dereferences that pointer, hence
    // the assert before it. The one source makes res.example.com a configured host.
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"s3cr3t-t0ken"})"));
        FakeZoneFrame::resetFactory();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/logs")));
        fake = FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        setIdentity(Parlo::ezone_teacher);
        CoursewareSourceInfo source;
        source.url = QStringLiteral("https://res.example.com/home");
        CoursewareSourceUrlMaker::setSourceHosts({source});
    }
    // Runs even when SetUp stopped at a failed assert, so fake may still be null. The fake is left
    // to go idle before the wrapper is shut down, and the base class goes last, as it was set up
    // first.
    void TearDown() override {
        if (fake) fake->waitIdle();
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        Lyn::HttpUiHooks::reset();
        CoursewareSourceUrlMaker::setSourceHosts({});
        NetTest::TearDown();
    }
    // Replaces the whole local user, so the uid is given again along with the new identity.
    void setIdentity(uint32_t identity) {
        Parlo::UserInfo me;
        me.uid = 777;
        me.identity = identity;
        fake->setLocalUser(me);
    }
    static QString role(const QString& url) {
        return CoursewareSourceUrlMaker::makeRoleCommonUrl(QUrl(url)).toString();
    }

    // Holds the log folder passed to Init. As a member it outlives TearDown, where the wrapper
    // shuts down.
    SkyvaneTest::TempHome home;
    FakeZoneFrame* fake = nullptr;
};

}  // namespace

TEST_F(CoursewareSourceUrlMakerTest, ParametersLandAfterTheFirstQuestionMark) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Old uid and token values are dropped and the new ones appended: a=1&uid=5 becomes
    // a=1&uid=777 followed by token and role. Where the token may not travel, one already in the
    // address is removed as well, while uid and role are still added.
    const QList<Case> cases{
        {"https://res.example.com/page", "https://res.example.com/page?uid=777&token=s3cr3t-t0ken&role=1"},
        {"https://res.example.com/p?a=1&uid=5", "https://res.example.com/p?a=1&uid=777&token=s3cr3t-t0ken&role=1"},
        {"https://res.example.com/p?token=old&b=2", "https://res.example.com/p?b=2&uid=777&token=s3cr3t-t0ken&role=1"},
        // A hash route: the parameters go to its end.
        {"https://res.example.com/#/list", "https://res.example.com/#/list?uid=777&token=s3cr3t-t0ken&role=1"},
        {"https://res.example.com/#/list?tab=2",
         "https://res.example.com/#/list?tab=2&uid=777&token=s3cr3t-t0ken&role=1"},
        // The token only travels over https to the configured hosts.
        {"http://res.example.com/page", "http://res.example.com/page?uid=777&role=1"},
        {"https://evil.example.org/page?token=x", "https://evil.example.org/page?uid=777&role=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(role(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // The service's own host is trusted as well.
    EXPECT_EQ(role(service().url("/h5/index.html")),
              service().url("/h5/index.html") + QStringLiteral("?uid=777&token=s3cr3t-t0ken&role=1"));
}

TEST_F(CoursewareSourceUrlMakerTest, RoleByIdentity) {
    struct Case {
        uint32_t identity;
        const char* suffix;
    };
    // Identity 4 has no role number, so the key stands there without a value.
    for (const Case& c :
         {Case{Parlo::ezone_student, "&role=0"}, Case{Parlo::ezone_observer, "&role=3"},
          Case{Parlo::ezone_admin, "&role=2"}, Case{Parlo::ezone_teacher, "&role=1"}, Case{4, "&role"}}) {
        setIdentity(c.identity);
        EXPECT_TRUE(role("https://res.example.com/p").endsWith(QString::fromLatin1(c.suffix))) << c.identity;
    }
    // With no local user the role key is left out altogether, unlike the bare key for identity 4.
    fake->setLocalUser(std::nullopt);
    EXPECT_EQ(role("https://res.example.com/p"),
              QStringLiteral("https://res.example.com/p?uid=777&token=s3cr3t-t0ken"));
}

TEST_F(CoursewareSourceUrlMakerTest, CourseIdOnlyInAClass) {
    const QUrl page(QStringLiteral("https://res.example.com/p"));
    // No hook is set yet, which stands for being outside a class.
    EXPECT_FALSE(CoursewareSourceUrlMaker::makeSourceCommonUrl(page).toString().contains(QLatin1String("courseid")));
    Lyn::HttpUiHooks::classroomCourse = [](unsigned int& roomId, QString& courseId) {
        roomId = 9;
        courseId = QStringLiteral("C-42");
        return true;
    };
    EXPECT_EQ(CoursewareSourceUrlMaker::makeSourceCommonUrl(page).toString(),
              QStringLiteral("https://res.example.com/p?uid=777&token=s3cr3t-t0ken&role=1&courseid=C-42"));
    // The hook is still in place here, so this shows that the role variant leaves the course id
    // out even during a class.
    EXPECT_FALSE(CoursewareSourceUrlMaker::makeRoleCommonUrl(page).toString().contains(QLatin1String("courseid")));
}

// Two addresses are equal when they differ in the token alone: a and b match, while a and c differ
// in x although their tokens agree. Removal also works inside a hash route, where the query is
// part of the fragment.
TEST_F(CoursewareSourceUrlMakerTest, TokenRemovalAndComparison) {
    const QUrl a(QStringLiteral("https://res.example.com/p?x=1&token=aaa"));
    const QUrl b(QStringLiteral("https://res.example.com/p?x=1&token=bbb"));
    const QUrl c(QStringLiteral("https://res.example.com/p?x=2&token=aaa"));
    EXPECT_TRUE(CoursewareSourceUrlMaker::isEqualSourceUrl(a, b));
    EXPECT_FALSE(CoursewareSourceUrlMaker::isEqualSourceUrl(a, c));
    EXPECT_EQ(CoursewareSourceUrlMaker::removeTokenParameter(a).toString(),
              QStringLiteral("https://res.example.com/p?x=1"));
    EXPECT_EQ(
        CoursewareSourceUrlMaker::removeTokenParameter(QUrl("https://res.example.com/#/r?token=t&y=1")).toString(),
        QStringLiteral("https://res.example.com/#/r?y=1"));
    // The direct variant cuts the parameter from the text and leaves the question mark, even when
    // nothing follows it.
    EXPECT_EQ(CoursewareSourceUrlMaker::removeParameterDirectly(QUrl("https://res.example.com/p?token=t"), "token")
                  .toString(),
              QStringLiteral("https://res.example.com/p?"));
    // Capture starts only now, so lines from the calls above do not count. An address without the
    // parameter comes back unchanged and logs nothing.
    LogCapture log;
    const QUrl plain(QStringLiteral("https://res.example.com/p"));
    EXPECT_EQ(CoursewareSourceUrlMaker::removeParameterDirectly(plain, "token"), plain);
    EXPECT_TRUE(log.lines().isEmpty());
}

// The token can reach a log line from the address passed in or from the login, so the calls cover
// both, with plain and hash addresses.
TEST_F(CoursewareSourceUrlMakerTest, NoLogLineCarriesTheToken) {
    LogCapture log;
    CoursewareSourceUrlMaker::makeSourceCommonUrl(QUrl("https://res.example.com/p?token=s3cr3t-t0ken"));
    CoursewareSourceUrlMaker::makeRoleCommonUrl(QUrl("https://res.example.com/#/r"));
    CoursewareSourceUrlMaker::removeTokenParameter(QUrl("https://res.example.com/#/r?token=s3cr3t-t0ken"));
    // Without any lines the loop below would pass without checking anything.
    ASSERT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << line.toStdString();
    // The address is logged with the token taken out and the rest kept, so uid and role remain
    // readable.
    EXPECT_TRUE(log.contains(QStringLiteral("urlStr=https://res.example.com/p?uid=777&role=1")));
}

TEST_F(CoursewareSourceUrlMakerTest, CoursewarePagesComeOnlyFromTheCoursewareHosts) {
    const QString service = SkyvaneNetTest::NetTestEnvironment::instance()->service().url("/deck/index.html");
    // Loading and carrying the token are separate answers: plain http to a configured host loads
    // but gets no token. Host names match as a whole and without regard to case, so a configured
    // name at the front of a longer host, or inside a query, does not count.
    const struct {
        QString url;
        bool loads;
        bool token;
    } cases[] = {
        {service, true, true},
        {QStringLiteral("https://res.example.com/h5/index.html"), true, true},
        {QStringLiteral("http://RES.example.com/h5/index.html"), true, false},
        {QStringLiteral("https://res.example.com.evil.org/h5"), false, false},
        {QStringLiteral("https://evil.org/?u=https://res.example.com/"), false, false},
        {QStringLiteral("file:///etc/passwd"), false, false},
        {QStringLiteral("ftp://res.example.com/x"), false, false},
        {QStringLiteral("javascript:alert(1)"), false, false},
        {QString(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CoursewareSourceUrlMaker::mayLoadCourseware(QUrl(c.url)), c.loads) << c.url.toStdString();
        EXPECT_EQ(CoursewareSourceUrlMaker::mayCarryToken(QUrl(c.url)), c.token) << c.url.toStdString();
    }
}

TEST_F(CoursewareSourceUrlMakerTest, DecksAndPagesComeFromTheHostsMediaComesFrom) {
    // A deployment whose file service and content delivery have host names of their own, apart from the
    // client service's: a converted deck or a cloud page the file service hands out is served from there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ENV=rd\nSERVICE_DOMAIN=school.example\n");
    // Closing writes out the buffered text before ServerConfig reads the file.
    file.close();
    const Lyn::ServerConfig config(file.fileName());
    const QString client = QUrl(config.getUrl(Lyn::ServerConfig::NetdiskSourceInfo)).host();
    const QString files = QUrl(config.getUrl(Lyn::ServerConfig::FileFetchMeta)).host();
    const QString cdn = QUrl(config.getUrl(Lyn::ServerConfig::SensitiveWords)).host();
    // The three hosts must differ, otherwise the table would pass on the client host alone and
    // show nothing about the other two.
    ASSERT_NE(files, client);
    ASSERT_NE(cdn, client);
    // The file and delivery hosts load over http or https and in upper case, while a longer host
    // name, a user name before the host or another scheme is refused.
    const struct {
        QString url;
        bool loads;
    } cases[] = {
        {QStringLiteral("https://%1/deck/index.html").arg(files), true},
        {QStringLiteral("http://%1/h5/page.html").arg(cdn.toUpper()), true},
        {QStringLiteral("https://%1/deck/index.html").arg(client), true},
        {QStringLiteral("https://res.example.com/h5/index.html"), true},
        {QStringLiteral("https://%1.evil.org/deck").arg(files), false},
        {QStringLiteral("https://user@%1/deck").arg(files), false},
        {QStringLiteral("ftp://%1/deck").arg(files), false},
        {QStringLiteral("https://file-rd.skyvane.example/deck"), false},  // the table's own domain, not this one
        {QStringLiteral("file:///etc/passwd"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CoursewareSourceUrlMaker::mayLoadCourseware(QUrl(c.url), config), c.loads) << c.url.toStdString();
        // Media courseware, board pictures and clips: the same hosts of the service.
        if (!c.url.contains(QLatin1String("res.example.com")) && !c.url.contains(client)) {
            // res.example.com is skipped because it comes from setSourceHosts and not from this
            // config. The client host is left out too, so the comparison covers the file and
            // delivery hosts and the refused addresses.
            EXPECT_EQ(config.isFileHostUrl(c.url), c.loads) << c.url.toStdString();
        }
    }
}
