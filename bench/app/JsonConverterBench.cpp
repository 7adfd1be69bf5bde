// The JSON record converter filling a record of 20 fields and a list of 1,000 records, against
// hand-written QJsonObject reads of the same records, from the reply text and from a parsed object.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "Http/Global/JSONValueConverter.h"

namespace {

// Compares two ways of filling the same structs from JSON: a converter driven by registered
// key-to-member pairs, and direct reads by key. Fixed sample records are generated from an index
// and serialized once, and every benchmark works from that text. The FromText variants parse
// inside the timed loop, while the FromObject variants parse beforehand and time only the filling.
// A fresh record or list is made on each pass, so no result carries over into the next.
struct FileItem {
    int code = 0;
    QString msg;
    QString fileurl;
    QString filepath;
    QString transurl;
    QString trans_zip_url;
    int trans_status = 0;
    long long create_time = 0;
    long long file_size = 0;
    int upload_status = 0;
    int trans_result_code = 0;
    bool is_public = false;
    QString file_name;
    QString file_md5;
    // Unsigned because the sample id 4000000000 is above the signed 32-bit maximum of 2147483647.
    unsigned int owner_uid = 0;
    double duration = 0;
    int page_count = 0;
    QString cover_url;
    int biz_type = 0;
    QString remark;

    // Ties each JSON key to a member pointer. The keys here, in readByHand and in makeItem must
    // stay the same set; if one drifts, the two readers no longer do equal work and the timings
    // can't be compared.
    static void RegisterJSONConverter(Lyn::JSONValueConverter<FileItem>* c) {
        c->RegisterField("code", &FileItem::code);
        c->RegisterField("msg", &FileItem::msg);
        c->RegisterField("fileurl", &FileItem::fileurl);
        c->RegisterField("filepath", &FileItem::filepath);
        c->RegisterField("transurl", &FileItem::transurl);
        c->RegisterField("trans_zip_url", &FileItem::trans_zip_url);
        c->RegisterField("trans_status", &FileItem::trans_status);
        c->RegisterField("create_time", &FileItem::create_time);
        c->RegisterField("file_size", &FileItem::file_size);
        c->RegisterField("upload_status", &FileItem::upload_status);
        c->RegisterField("trans_result_code", &FileItem::trans_result_code);
        // The key and the member differ here because public is a reserved word in C++.
        c->RegisterField("public", &FileItem::is_public);
        c->RegisterField("file_name", &FileItem::file_name);
        c->RegisterField("file_md5", &FileItem::file_md5);
        c->RegisterField("owner_uid", &FileItem::owner_uid);
        c->RegisterField("duration", &FileItem::duration);
        c->RegisterField("page_count", &FileItem::page_count);
        c->RegisterField("cover_url", &FileItem::cover_url);
        c->RegisterField("biz_type", &FileItem::biz_type);
        c->RegisterField("remark", &FileItem::remark);
    }
};

// Mirrors the top-level object built by listText, whose single key holds the array of records.
struct FileList {
    QVector<FileItem> files;
    static void RegisterJSONConverter(Lyn::JSONValueConverter<FileList>* c) { c->RegisterField("files", &FileList::files); }
};

// What a careful hand-written reader does: the same keys, the same types.
void readByHand(const QJsonObject& o, FileItem* r) {
    // A missing key or a value of another type gives 0 here, and likewise an empty string, false
    // or 0.0 below, so a reader never fails but overwrites the field with that default.
    r->code = o.value(QLatin1String("code")).toInt();
    r->msg = o.value(QLatin1String("msg")).toString();
    r->fileurl = o.value(QLatin1String("fileurl")).toString();
    r->filepath = o.value(QLatin1String("filepath")).toString();
    r->transurl = o.value(QLatin1String("transurl")).toString();
    r->trans_zip_url = o.value(QLatin1String("trans_zip_url")).toString();
    r->trans_status = o.value(QLatin1String("trans_status")).toInt();
    // Read as a double because toInt gives 0 for numbers outside the int range. Doubles hold whole
    // numbers exactly up to 2^53, far above the sample times and sizes.
    r->create_time = static_cast<long long>(o.value(QLatin1String("create_time")).toDouble());
    r->file_size = static_cast<long long>(o.value(QLatin1String("file_size")).toDouble());
    r->upload_status = o.value(QLatin1String("upload_status")).toInt();
    r->trans_result_code = o.value(QLatin1String("trans_result_code")).toInt();
    r->is_public = o.value(QLatin1String("public")).toBool();
    r->file_name = o.value(QLatin1String("file_name")).toString();
    r->file_md5 = o.value(QLatin1String("file_md5")).toString();
    // toInt would turn 4000000000 into 0, as it doesn't fit an int; as a double it is exact and
    // fits the unsigned field.
    r->owner_uid = static_cast<unsigned int>(o.value(QLatin1String("owner_uid")).toDouble());
    r->duration = o.value(QLatin1String("duration")).toDouble();
    r->page_count = o.value(QLatin1String("page_count")).toInt();
    r->cover_url = o.value(QLatin1String("cover_url")).toString();
    r->biz_type = o.value(QLatin1String("biz_type")).toInt();
    r->remark = o.value(QLatin1String("remark")).toString();
}

// The result depends only on the index, so every run sees the same data. Index 7, for example,
// gives create_time 1700000007, file_size 7 * 1048576 = 7340032 and public false, since 7 is odd.
QJsonObject makeItem(int i) {
    return QJsonObject{{"code", 0},
                       {"msg", "ok"},
                       {"fileurl", QStringLiteral("https://cdn.example/files/%1/课件.pdf").arg(i)},
                       {"filepath", QStringLiteral("/我的文件/%1.pdf").arg(i)},
                       {"transurl", QStringLiteral("https://cdn.example/trans/%1/").arg(i)},
                       {"trans_zip_url", QStringLiteral("https://cdn.example/zip/%1.zip").arg(i)},
                       {"trans_status", 2},
                       {"create_time", 1700000000.0 + i},
                       {"file_size", 1048576.0 * (i % 17)},
                       {"upload_status", 1},
                       {"trans_result_code", 0},
                       {"public", i % 2 == 0},
                       {"file_name", QStringLiteral("lesson-%1.pdf").arg(i)},
                       {"file_md5", "0123456789abcdef0123456789abcdef"},
                       {"owner_uid", 4000000000.0},
                       {"duration", 12.5},
                       {"page_count", 30},
                       {"cover_url", QStringLiteral("https://cdn.example/cover/%1.png").arg(i)},
                       {"biz_type", 3},
                       {"remark", "none"}};
}

// The text is built on the first call and then shared, so later calls cost only a reference, which
// stays valid until the program exits.
const QByteArray& oneRecordText() {
    static const QByteArray text = QJsonDocument(makeItem(7)).toJson(QJsonDocument::Compact);
    return text;
}

const QByteArray& listText() {
    // The lambda is called on the spot, which lets a loop initialize a static exactly once.
    static const QByteArray text = [] {
        QJsonArray files;
        for (int i = 0; i < 1000; ++i) files.append(makeItem(i));
        return QJsonDocument(QJsonObject{{"files", files}}).toJson(QJsonDocument::Compact);
    }();
    return text;
}

void BM_Record_Converter_FromText(benchmark::State& state) {
    for (auto _ : state) {
        // Building the converter and registering its 20 fields is part of the timed work here,
        // unlike in the FromObject variant.
        Lyn::JSONValueConverter<FileItem> converter;
        FileItem::RegisterJSONConverter(&converter);
        FileItem record;
        // Passing the result to DoNotOptimize keeps the compiler from dropping work whose outcome
        // is otherwise unused.
        benchmark::DoNotOptimize(converter.Convert(oneRecordText(), &record));
        benchmark::DoNotOptimize(record.file_size);
    }
}
BENCHMARK(BM_Record_Converter_FromText);

void BM_Record_HandWritten_FromText(benchmark::State& state) {
    for (auto _ : state) {
        FileItem record;
        // Parsing the text is timed along with the 20 lookups; the difference from the FromObject
        // variant is roughly the cost of the parse.
        readByHand(QJsonDocument::fromJson(oneRecordText()).object(), &record);
        benchmark::DoNotOptimize(record.file_size);
    }
}
BENCHMARK(BM_Record_HandWritten_FromText);

void BM_Record_Converter_FromObject(benchmark::State& state) {
    // Parsed once outside the loop, so neither the parse nor the registration below counts towards
    // the time per record.
    const QJsonObject object = QJsonDocument::fromJson(oneRecordText()).object();
    Lyn::JSONValueConverter<FileItem> converter;
    FileItem::RegisterJSONConverter(&converter);
    for (auto _ : state) {
        FileItem record;
        benchmark::DoNotOptimize(converter.ConvertObject(object, &record));
        benchmark::DoNotOptimize(record.file_size);
    }
}
BENCHMARK(BM_Record_Converter_FromObject);

void BM_Record_HandWritten_FromObject(benchmark::State& state) {
    const QJsonObject object = QJsonDocument::fromJson(oneRecordText()).object();
    for (auto _ : state) {
        FileItem record;
        // Each pass looks up all 20 keys afresh in the same object, so this is the baseline for
        // ConvertObject.
        readByHand(object, &record);
        benchmark::DoNotOptimize(record.file_size);
    }
}
BENCHMARK(BM_Record_HandWritten_FromObject);

void BM_List1000_Converter_FromText(benchmark::State& state) {
    for (auto _ : state) {
        Lyn::JSONValueConverter<FileList> converter;
        FileList::RegisterJSONConverter(&converter);
        FileList list;
        benchmark::DoNotOptimize(converter.Convert(listText(), &list));
        benchmark::DoNotOptimize(list.files.size());
    }
    // Reports a rate in records, not lists. The 1000 must match the loop bound in listText, or the
    // rate is wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_List1000_Converter_FromText)->Unit(benchmark::kMicrosecond);

void BM_List1000_HandWritten_FromText(benchmark::State& state) {
    for (auto _ : state) {
        FileList list;
        const QJsonArray files = QJsonDocument::fromJson(listText()).object().value(QLatin1String("files")).toArray();
        // One allocation up front, so growth of the vector does not add to the hand-written side's
        // time.
        list.files.reserve(files.size());
        for (const QJsonValue v : files) {
            FileItem item;
            readByHand(v.toObject(), &item);
            // Moving hands over the strings without touching their reference counts. The item is
            // declared inside the loop, so the moved-from one is never reused.
            list.files.append(std::move(item));
        }
        benchmark::DoNotOptimize(list.files.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_List1000_HandWritten_FromText)->Unit(benchmark::kMicrosecond);

void BM_List1000_Converter_FromObject(benchmark::State& state) {
    const QJsonObject object = QJsonDocument::fromJson(listText()).object();
    Lyn::JSONValueConverter<FileList> converter;
    // One converter serves all iterations, so its setup is paid once and only the conversion of
    // 1,000 records is timed.
    FileList::RegisterJSONConverter(&converter);
    for (auto _ : state) {
        // A new list each time means every pass starts with an empty vector.
        FileList list;
        benchmark::DoNotOptimize(converter.ConvertObject(object, &list));
        benchmark::DoNotOptimize(list.files.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_List1000_Converter_FromObject)->Unit(benchmark::kMicrosecond);

void BM_List1000_HandWritten_FromObject(benchmark::State& state) {
    const QJsonObject object = QJsonDocument::fromJson(listText()).object();
    for (auto _ : state) {
        FileList list;
        // Fetching the array stays inside the loop because the converter, too, is handed the whole
        // object and has to find the key itself.
        const QJsonArray files = object.value(QLatin1String("files")).toArray();
        list.files.reserve(files.size());
        for (const QJsonValue v : files) {
            FileItem item;
            readByHand(v.toObject(), &item);
            list.files.append(std::move(item));
        }
        benchmark::DoNotOptimize(list.files.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_List1000_HandWritten_FromObject)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies a main that reads the benchmark flags, such as a name filter, and runs everything
// registered above. No QCoreApplication is created, and Qt's JSON classes don't need one.
BENCHMARK_MAIN();
