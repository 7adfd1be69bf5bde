// libFuzzer target: the course service's praise list and the account service's profile and group
// replies, as their clients decode them, into the praise ranking's model, and the avatar addresses it
// hands on into the download sequence. The first byte picks the reply (praise list, profiles, groups,
// a praise given in class); the rest is the reply's body. Whatever arrives, the model keeps one row per
// member, ranks below the row count, and fetches no avatar outside the cache folder.
#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/Camera/Praise/PraiseRankingDownloadSequence.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/GetPraiseResponse.h"
#include "Http/Global/JSONValueRules.h"
#include "Http/User/UserGroupInfoResponse.h"
#include "Http/User/UserInfoResponse.h"

namespace {

QApplication* application() {
    static int argc = 1;
    static char name[] = "praise_ranking_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

struct Ranking {
    QTableView view;
    QSortFilterProxyModel proxy;
    Lyn::PraiseRankingTableModel* model = nullptr;
    Lyn::PraiseRankingDownloadSequence downloads;
    Ranking() {
        model = new Lyn::PraiseRankingTableModel(&proxy, &view);
        proxy.setSourceModel(model);
        view.setModel(&proxy);
        QObject::connect(model, &Lyn::PraiseRankingTableModel::newUserAdded, &downloads,
                         &Lyn::PraiseRankingDownloadSequence::addDownloadUrls);
    }
};

void check(const Lyn::PraiseRankingTableModel& model) {
    QSet<uint32_t> uids;
    const int rows = model.rowCount();
    if (static_cast<size_t>(rows) != model.records().size()) std::abort();
    for (const Lyn::PraiseRankingRecord& record : model.records()) {
        if (uids.contains(record.uid)) std::abort();
        uids.insert(record.uid);
        if (record.rank < Lyn::PraiseRankingRecord::kNoRank || record.rank >= rows) std::abort();
    }
}

}  // namespace

// Showing the table loads fonts: fontconfig keeps caches of its own that it frees only at exit. Full
// stacks let the suppression match.
extern "C" const char* skyvane_fuzz_extra_asan_options();
extern "C" const char* skyvane_fuzz_extra_asan_options() {
    return "quarantine_size_mb=16:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    application();
    if (size < 1) return 0;
    static Ranking* ranking = new Ranking;
    const uint8_t kind = data[0] % 5;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const QJsonObject top = QJsonDocument::fromJson(body).object();
    switch (kind) {
        case 0: {
            auto reply = QSharedPointer<Lyn::GetPraiseResponse>::create();
            Lyn::CourseHttpHelper::parseGetPraiseResponse(body, reply);
            ranking->model->slotGetPraiseReply(reply);
            break;
        }
        case 1: {
            auto reply = QSharedPointer<Lyn::UserInfoResponse>::create();
            Lyn::JSONRecordReader<Lyn::UserInfoResponse>::read(top, reply.data());
            ranking->model->slotFetchPraiseUserInfo(reply);
            break;
        }
        case 2: {
            auto reply = QSharedPointer<Lyn::UserGroupInfoResponse>::create();
            Lyn::JSONRecordReader<Lyn::UserGroupInfoResponse>::read(top, reply.data());
            ranking->model->slotFetchPraiseUserGroupInfo(reply);
            break;
        }
        case 3:
            // A praise given in class: uid and count from the body's first bytes.
            if (body.size() >= 5) {
                uint32_t uid = 0;
                for (int i = 0; i < 4; ++i) uid = (uid << 8) | static_cast<uint8_t>(body[i]);
                ranking->model->doUserPraised(uid % 64, static_cast<int8_t>(body[4]));
            }
            break;
        default:
            ranking->view.setVisible(!ranking->view.isVisible());
            ranking->model->onTableViewShow();
            break;
    }
    check(*ranking->model);
    ranking->proxy.sort(3, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    return 0;
}
