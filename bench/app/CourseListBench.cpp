// The course-list reply reader over 1,000 course wrappers, plain and gzip, against QJsonDocument::fromJson
// with hand-written reads of the same fields (and zlib's inflate for the gzip body), in one run. Both
// sides start from the reply bytes and end with a filled list of courses.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <stdexcept>

#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseListResponse.h"
#include "Http/Global/HttpUtil.h"

namespace {

// Used both to build the body and in check(), so the expected list length follows a change made
// here.
constexpr int kCourses = 1000;

// Builds one element of course_list with its three nested objects. The index varies the values:
// odd courses have isrecord 1 and a recordurl, even ones have 0 and an empty string, while flag
// cycles through 1, 2 and 3. For i = 200 the invitation code is 200 * 7919 % 1000000 = 583800,
// giving "K583800".
QJsonObject makeWrapper(int i) {
    const QJsonObject course{{"course_id", QStringLiteral("c%1").arg(100000 + i)},
                             {"course_name", QStringLiteral("第%1讲 分数的加减法").arg(i)},
                             {"room_id", 700000 + i},
                             {"invitationCode", QStringLiteral("K%1").arg(i * 7919 % 1000000)},
                             {"course_time", 1798000000.0 + i * 3600},
                             {"duration", 45},
                             {"real_course_duration", 2700000.0},
                             {"classmode", i % 3},
                             {"flag", 1 + i % 3},
                             {"class_type", i % 2},
                             {"host_uid", 10001},
                             {"host_phone", "13800000001"},
                             {"assist_uid", 0},
                             {"isrecord", i % 2},
                             {"recordurl", i % 2 ? QStringLiteral("https://records.example/%1.rec").arg(i) : QString()},
                             {"record_md5", "0123456789abcdef0123456789abcdef"},
                             {"record_dura", 2700.0},
                             {"record_file_size", 1048576.0 * (i % 500)},
                             {"class_member_cnt", 30},
                             {"on_course_cnt", 28},
                             {"stagecount", 6},
                             {"havegroupflag", i % 2},
                             {"board", 0},
                             {"course_report_status", 1},
                             {"course_report_url", QStringLiteral("https://report.example/%1").arg(i)},
                             {"app_hide", 0}};
    // origin_url and trans_url contain a space and Chinese characters on purpose: they give the
    // URL encoding real work, and check() looks for a leftover space in origin_url to tell whether
    // the encoding took place.
    const QJsonObject mate{{"net_path", QStringLiteral("/我的文件/课件%1.pdf").arg(i)},
                           {"origin_url", QStringLiteral("https://cdn.example/files/%1/分数 课件.pdf").arg(i)},
                           {"trans_url", QStringLiteral("https://cdn.example/trans/%1/分数 课件/").arg(i)},
                           {"trans_status", 2},
                           {"trans_zip_url", QStringLiteral("https://cdn.example/zip/%1.zip").arg(i)},
                           {"trans_zip_md5", "fedcba9876543210fedcba9876543210"},
                           {"md5", "00112233445566778899aabbccddeeff"}};
    const QJsonObject teacher{{"photo_url", "https://cdn.example/photo/10001.png"}, {"nick_name", "王老师"}};
    return QJsonObject{{"course_info", course}, {"mate_info", mate}, {"teacher_info", teacher}};
}

QByteArray gzip(const QByteArray& data) {
    z_stream stream{};
    // 31 is 15 + 16: the largest window plus zlib's switch for a gzip header and trailer.
    // inflateByHand() uses the same number to read it.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // With Z_FINISH only Z_STREAM_END means that the whole stream, trailer included, was written.
    // The buffer has deflateBound() bytes, so one call is enough.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    // Cuts the zero-filled rest of the buffer; otherwise those bytes would follow the gzip trailer
    // as part of the body and count towards its size.
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The lambda runs once, on the first call; later calls return the same bytes. The benchmarks make
// that call before their timed loop, so building the JSON is not measured.
const QByteArray& plainBody() {
    static const QByteArray body = [] {
        QJsonArray list;
        for (int i = 0; i < kCourses; ++i) list.append(makeWrapper(i));
        return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"kind", 1}, {"course_list", list}})
            .toJson(QJsonDocument::Compact);
    }();
    return body;
}

// Compresses the very bytes of plainBody(), so the plain and gzip runs read identical courses.
const QByteArray& gzipBody() {
    static const QByteArray body = gzip(plainBody());
    return body;
}

// The peer's inflation: one inflate call into a buffer grown as needed.
QByteArray inflateByHand(const QByteArray& data) {
    // Eight times the compressed size is only a first guess; the loop below doubles it when it
    // proves too small.
    QByteArray out(data.size() * 8, '\0');
    z_stream stream{};
    inflateInit2(&stream, 31);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // Z_OK means there is more to do. Z_STREAM_END or an error ends the loop, and whatever was
    // inflated until then is returned without a report, so a broken body shows up later in
    // check().
    while (status == Z_OK) {
        // For 1000 compressed bytes the buffer starts at 8000. If the text is 10000 bytes long,
        // the first call fills it, the buffer grows to 16000 and the second call writes the last
        // 2000 from offset 8000. The output pointer is computed anew each round because resize()
        // may move the buffer.
        if (stream.total_out == static_cast<uLong>(out.size())) out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - static_cast<int>(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
    }
    out.resize(static_cast<int>(stream.total_out));
    inflateEnd(&stream);
    return out;
}

// A careful hand-written reader: the same keys into the same record, with the same conversions where
// they cost something (numbers that may come as text, encoded courseware URLs).
qint32 wholeNumber(const QJsonValue& v, qint32 d) {
    // Missing keys, null and numbers sent as text all end here with the default d.
    if (!v.isDouble()) return d;
    const double x = v.toDouble();
    const qint32 i = static_cast<qint32>(x);
    // Comparing back with the double rejects fractions: 45.0 gives 45, but 1.5 is cut to 1,
    // differs from 1.5 and yields d.
    return i == x ? i : d;
}

// Fills one record from one wrapper. A missing nested object turns into an empty one, so its
// fields get their defaults instead of stopping the read. Keys and conversions should stay in step
// with the client's reader, or the two sides no longer do the same work.
void readCourseByHand(const QJsonObject& w, Lyn::CourseInfo& info) {
    const QJsonObject c = w.value(QLatin1String("course_info")).toObject();
    info.course_id = c.value(QLatin1String("course_id")).toString();
    info.course_name = c.value(QLatin1String("course_name")).toString();
    // Going through QVariant accepts both 700000 and "700000"; QJsonValue's own conversions would
    // give the default for the text form. The other toVariant() reads below work the same way.
    info.room_id = c.value(QLatin1String("room_id")).toVariant().toUInt();
    info.invitationCode = c.value(QLatin1String("invitationCode")).toString();
    info.course_time = c.value(QLatin1String("course_time")).toVariant().toLongLong();
    info.duration = wholeNumber(c.value(QLatin1String("duration")), 0);
    info.real_course_duration = c.value(QLatin1String("real_course_duration")).toVariant().toLongLong();
    info.classmode = wholeNumber(c.value(QLatin1String("classmode")), 0);
    info.flag = wholeNumber(c.value(QLatin1String("flag")), 0);
    // The default is -1 here, since 0 is an ordinary class_type in the test data and a missing key
    // has to stay distinguishable from it.
    info.class_type = wholeNumber(c.value(QLatin1String("class_type")), -1);
    info.host_uid = c.value(QLatin1String("host_uid")).toVariant().toUInt();
    info.host_phone = c.value(QLatin1String("host_phone")).toVariant().toString();
    info.assist_uid = c.value(QLatin1String("assist_uid")).toVariant().toUInt();
    info.isrecord = wholeNumber(c.value(QLatin1String("isrecord")), 0);
    info.recordurl = c.value(QLatin1String("recordurl")).toString();
    info.record_md5 = c.value(QLatin1String("record_md5")).toString();
    info.record_dura = c.value(QLatin1String("record_dura")).toVariant().toLongLong();
    info.record_file_size = static_cast<qint64>(c.value(QLatin1String("record_file_size")).toDouble());
    info.class_member_cnt = wholeNumber(c.value(QLatin1String("class_member_cnt")), 0);
    info.on_course_cnt = wholeNumber(c.value(QLatin1String("on_course_cnt")), 0);
    info.stagecount = wholeNumber(c.value(QLatin1String("stagecount")), 0);
    info.havegroupflag = wholeNumber(c.value(QLatin1String("havegroupflag")), 0);
    info.board = wholeNumber(c.value(QLatin1String("board")), 0);
    info.course_report_status = wholeNumber(c.value(QLatin1String("course_report_status")), 0);
    info.course_report_url = c.value(QLatin1String("course_report_url")).toString();
    info.app_hide = wholeNumber(c.value(QLatin1String("app_hide")), 0);
    const QJsonObject m = w.value(QLatin1String("mate_info")).toObject();
    info.mate_info.net_path = m.value(QLatin1String("net_path")).toString();
    // Only origin_url and trans_url are encoded; trans_zip_url below is copied as it came.
    info.mate_info.origin_url = Lyn::HttpUtil::getEncodedUrl(m.value(QLatin1String("origin_url")).toString());
    info.mate_info.trans_url = Lyn::HttpUtil::getEncodedUrl(m.value(QLatin1String("trans_url")).toString());
    info.mate_info.trans_status = wholeNumber(m.value(QLatin1String("trans_status")), 0);
    info.mate_info.trans_zip_url = m.value(QLatin1String("trans_zip_url")).toString();
    info.mate_info.trans_zip_md5 = m.value(QLatin1String("trans_zip_md5")).toString();
    info.mate_info.md5 = m.value(QLatin1String("md5")).toString();
    const QJsonObject t = w.value(QLatin1String("teacher_info")).toObject();
    info.teacher_info.photo_url = t.value(QLatin1String("photo_url")).toString();
    info.teacher_info.nick_name = t.value(QLatin1String("nick_name")).toString();
}

// A body that is not valid JSON gives an empty root object, hence code -1 and an empty list, which
// check() then reports. The reserve() avoids regrowing the list while courses are appended;
// elements that are not objects are skipped, so the list can end up shorter than reserved.
void readListByHand(const QByteArray& body, Lyn::CourseListResponse& response) {
    const QJsonObject root = QJsonDocument::fromJson(body).object();
    response.code = wholeNumber(root.value(QLatin1String("code")), -1);
    response.msg = root.value(QLatin1String("msg")).toString();
    response.kind = root.value(QLatin1String("kind")).toVariant().toInt();
    const QJsonArray list = root.value(QLatin1String("course_list")).toArray();
    response.course_list.reserve(list.size());
    for (const QJsonValue& v : list) {
        if (!v.isObject()) continue;
        Lyn::CourseInfo info;
        readCourseByHand(v.toObject(), info);
        response.course_list.append(info);
    }
}

// Called once per benchmark, before the timed loop, so that a reader which drops data is not timed
// as a fast one. The size test must stay ahead of last(), which may not be called on an empty
// list.
void check(benchmark::State& state, const Lyn::CourseListResponse& response) {
    if (response.code != 0 || response.course_list.size() != kCourses ||
        response.course_list.last().mate_info.origin_url.contains(QLatin1Char(' '))) {
        state.SkipWithError("the reply was not read whole");
    }
}

// What the client's reply handler does with a gzip-aware body.
void BM_CourseListReader(benchmark::State& state, const QByteArray& (*body)()) {
    // The first call of body() builds the static bytes, so it has to stay outside the loop.
    const QByteArray& bytes = body();
    {
        auto response = QSharedPointer<Lyn::CourseListResponse>::create();
        // The plain body takes this path too, so uncompressByteResp() has to return uncompressed
        // JSON unchanged for check() to pass.
        Lyn::CourseHttpHelper::parseCourseListResponse(Lyn::HttpUtil::uncompressByteResp(bytes), response);
        check(state, *response);
    }
    // The response is created and released inside the loop, so allocating and freeing the courses
    // is part of the time. DoNotOptimize keeps the compiler from dropping the result.
    for (auto _ : state) {
        auto response = QSharedPointer<Lyn::CourseListResponse>::create();
        Lyn::CourseHttpHelper::parseCourseListResponse(Lyn::HttpUtil::uncompressByteResp(bytes), response);
        benchmark::DoNotOptimize(response->course_list.data());
    }
    // Counts the reply bytes as received. For the gzip run these are compressed bytes, so its rate
    // is not comparable with that of the plain run; compare the two readers on the same body.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_HandWrittenReads(benchmark::State& state, const QByteArray& (*body)()) {
    const QByteArray& bytes = body();
    // 1f 8b are the first two bytes of a gzip stream. JSON text starts with '{' here, so the two
    // bodies cannot be confused. The test is made once, outside the loop.
    const bool gzipped = bytes.startsWith("\x1f\x8b");
    {
        Lyn::CourseListResponse response;
        readListByHand(gzipped ? inflateByHand(bytes) : bytes, response);
        check(state, response);
    }
    for (auto _ : state) {
        // Allocated through a shared pointer as in BM_CourseListReader, so both sides carry the
        // same cost for the response object.
        auto response = QSharedPointer<Lyn::CourseListResponse>::create();
        readListByHand(gzipped ? inflateByHand(bytes) : bytes, *response);
        benchmark::DoNotOptimize(response->course_list.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

// The captures pass the address of the body function, not its result, so nothing is built during
// static registration. Reader and peer are registered in turn for each body, which puts the lines
// to compare next to each other in the output.
BENCHMARK_CAPTURE(BM_CourseListReader, plain, &plainBody)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HandWrittenReads, plain, &plainBody)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CourseListReader, gzip, &gzipBody)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HandWrittenReads, gzip, &gzipBody)->Unit(benchmark::kMillisecond);

}  // namespace

// The generated main() creates no QCoreApplication, so what is measured here has to work without
// an application object or event loop.
BENCHMARK_MAIN();
