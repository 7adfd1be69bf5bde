#include <gtest/gtest.h>

#include <QDebug>

#include "Http/Supervision/GetOrgConfReponse.h"
#include "Http/Supervision/GetSupervisionInfoResponse.h"
#include "Http/Supervision/MonitorHostAddress.h"
#include "Http/Supervision/SupervisionHttpHelper.h"

using namespace Lyn;

namespace {

template <typename T>
T fill(const QByteArray& body) {
    JSONValueConverter<T> converter;
    T::RegisterJSONConverter(&converter);
    T record;
    converter.Convert(body, &record);
    return record;
}

const char* const kCourse =
    R"({"room_id":7,"course_id":"c7","nick_name":"Ann","subject":2,"course_time":1700000000,"host_uid":501,)"
    R"("grade":3,"dept_id":104,"host_phone":"13800000011","org_id":1001})";

TEST(SupervisionRecords, CourseReplyEdges) {
    struct Case {
        const char* name;
        QByteArray body;
        int code;
        int count;
    };
    const QByteArray five = QByteArray(R"({"code":0,"msg":"","infos":[)") + kCourse + "," + kCourse +
                            R"(,{"course_id":[1]},)" + kCourse + "," + kCourse + "]}";
    const Case cases[] = {
        {"not JSON", "<html>", -1, 0},
        {"empty infos", R"({"code":0,"infos":[]})", 0, 0},
        {"infos an object", R"({"code":0,"infos":{"a":1}})", 0, 0},
        {"third element bad", five, 0, 2},
        {"element not an object", R"({"code":4,"infos":[1]})", 4, 0},
        {"top-level array", "[1,2]", -1, 0},
    };
    for (const Case& c : cases) {
        const GetSupervisionInfoResponse r = fill<GetSupervisionInfoResponse>(c.body);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(r.infos.size(), c.count) << c.name;
    }
    const GetSupervisionInfoResponse two = fill<GetSupervisionInfoResponse>(five);
    ASSERT_EQ(two.infos.size(), 2);
    EXPECT_EQ(two.infos[1].host_uid, 501u);
    EXPECT_EQ(two.infos[1].org_id, 1001);
    EXPECT_EQ(two.infos[1].host_phone, QStringLiteral("13800000011"));
}

TEST(SupervisionRecords, CourseFields) {
    JSONValueConverter<SupervisionCourseInfo> converter;
    SupervisionCourseInfo::RegisterJSONConverter(&converter);
    struct Case {
        const char* name;
        QByteArray body;
        int room;
        int org;
        unsigned uid;
    };
    const Case cases[] = {
        {"room as text", R"({"room_id":"1024","host_uid":3})", 1024, 0, 3},
        {"org null", R"({"room_id":1,"org_id":null})", 1, 0, 0},
        {"org missing", R"({"room_id":1})", 1, 0, 0},
        {"text without a number", R"({"room_id":"abc","org_id":true})", 0, 1, 0},
        // An array ends the filling: host_uid (registered after course_id) keeps its default.
        {"bad course id", R"({"room_id":5,"course_id":[],"host_uid":9})", 5, 0, 0},
    };
    for (const Case& c : cases) {
        SupervisionCourseInfo info;
        converter.Convert(c.body, &info);
        EXPECT_EQ(info.room_id, c.room) << c.name;
        EXPECT_EQ(info.org_id, c.org) << c.name;
        EXPECT_EQ(info.host_uid, c.uid) << c.name;
    }
    SupervisionCourseInfo full;
    EXPECT_TRUE(converter.Convert(QByteArray(kCourse), &full));
    EXPECT_EQ(full.course_id, QStringLiteral("c7"));
    EXPECT_EQ(full.course_time, 1700000000u);
    EXPECT_EQ(full.dept_id, 104);
}

TEST(SupervisionRecords, AddressAndConfEdges) {
    EXPECT_EQ(fill<MonitorHostAddress>("nope").code, 0);
    EXPECT_TRUE(fill<MonitorHostAddress>("nope").service_addr.isEmpty());
    const MonitorHostAddress onlyAddr = fill<MonitorHostAddress>(R"({"service_addr":"127.0.0.1:9"})");
    EXPECT_EQ(onlyAddr.code, 0);
    EXPECT_EQ(onlyAddr.service_addr, QStringLiteral("127.0.0.1:9"));

    const GetOrgConfReponse bare = fill<GetOrgConfReponse>(R"({"code":0,"subject_list":[{"subject_id":2}]})");
    EXPECT_EQ(bare.orgId, 0);
    EXPECT_TRUE(bare.deptInfos.isEmpty());
    ASSERT_EQ(bare.subjectInfos.size(), 1);
    EXPECT_TRUE(bare.subjectInfos[0].subject_name.isEmpty());
    const GetOrgConfReponse conf = fill<GetOrgConfReponse>(
        R"({"code":0,"msg":"ok","biz_type":1001,"dept_list":[{"dept_id":5,"dept_name":"A"}],)"
        R"("grade_list":[{"grade_id":1,"grade_name":"G"}],"biz_list":[{"biz_type":1001,"biz_name":"S"}]})");
    EXPECT_EQ(conf.orgId, 1001);
    ASSERT_EQ(conf.deptInfos.size(), 1);
    EXPECT_EQ(conf.deptInfos[0].parent_id, -1);
    ASSERT_EQ(conf.orgInfos.size(), 1);
    EXPECT_EQ(conf.orgInfos[0].org_id, 1001);
    EXPECT_EQ(conf.orgInfos[0].org_name, QStringLiteral("S"));
    EXPECT_EQ(fill<GetOrgConfReponse>("{").code, -1);
}

TEST(SupervisionRecords, LogTexts) {
    DeptInfo dept;
    dept.dept_id = 4;
    dept.dept_name = QStringLiteral("Maths");
    dept.parent_id = 1;
    EXPECT_EQ(dept.toLogString(), QStringLiteral("dept_id=4 ,parent_id=1 ,dept_name=\"Maths\" "));
    GetOrgConfReponse resp;
    resp.code = 0;
    resp.orgId = 7;
    resp.deptInfos << dept;
    EXPECT_EQ(resp.toLogString(),
              QStringLiteral("code=0 ,msg=\"\" ,orgId=7 ,subjectInfos=QVector() ,gradeInfos=QVector() ,"
                             "deptInfos=QVector(dept_id=4 ,parent_id=1 ,dept_name=\"Maths\" ) ,orgInfos=QVector() "));
    QString streamed;
    QDebug(&streamed) << dept;
    EXPECT_TRUE(streamed.startsWith(dept.toLogString())) << streamed.toStdString();
}

TEST(SupervisionRecords, HostAddressRule) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"127.0.0.1:9000", true}, {"peek.example:1", true}, {"h:65535", true},
                          {"h", false},           {"h:0", false},           {"h:70000", false},
                          {":80", false},         {"h:", false},            {"h:8a", false},
                          {"h:-1", false},        {"", false},              {"h:+80", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SupervisionHttpHelper::isValidHostAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
    EXPECT_EQ(SupervisionHttpHelper::orgBody(-1), QByteArray(R"({"biz_type":-1})"));
}

}  // namespace
