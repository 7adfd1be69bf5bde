// libFuzzer target: the PDF and media courseware views under outside data. The first byte picks the case:
// room states for a PDF view with a document open (page, offset and sync type as any member may write
// them, live or at join), room states and player events for a media view, or the input itself as the PDF
// file a view opens. Whatever arrives, the PDF view stays within its document and nothing crashes.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "CanvasFuzzPdf.h"
#include "CanvasFuzzRole.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "Common/SyncTypeConvert/MediaSyncCommand.h"
#include "Common/SyncTypeConvert/PDFSyncCommand.h"

namespace {

constexpr int kId = 9;
// The page count of the book document() writes. checkPdf compares against it, so the two go
// together.
constexpr int kPages = 6;

// Qt keeps references to argc and argv for the application's whole life, hence the statics. The
// platform is set before the constructor reads it, so no display is needed.
QApplication* application() {
    static int argc = 1;
    static char name[] = "courseware_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// An object, not a pointer: the folder goes at the run's end (libFuzzer ends it with exit()).
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// Writes the book on the first call only. The painter is declared after the writer and so
// destroyed before it, which completes the file before a view opens it.
QString document() {
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("book.pdf"));
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QSizeF(480, 270), QPageSize::Point));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0) writer.newPage();
            painter.fillRect(QRect(0, 0, 480, 270), QColor::fromHsv(page * 50, 200, 230));
            painter.drawText(QRect(0, 0, 480, 270), Qt::AlignCenter, QString::number(page + 1));
        }
        return file;
    }();
    return path;
}

Lyn::CoursewareInfo record(Lyn::CoursewareType type) {
    Lyn::CoursewareInfo info;
    info.id = kId;
    info.zorder = 3;
    info.type = type;
    info.file_name = type == Lyn::CW_PDF ? QStringLiteral("book.pdf") : QStringLiteral("clip.mp4");
    info.operable = true;
    info.pen_operable = true;
    return info;
}

// Hands out the input front to back. A take that asks for more than is left fails and moves
// nothing, so a cut-off record ends the caller's loop instead of reading past the end.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool take(size_t count, const uint8_t** out) {
        if (size < count) return false;
        *out = data;
        data += count;
        size -= count;
        return true;
    }
    bool byte(uint8_t* out) {
        const uint8_t* at = nullptr;
        if (!take(1, &at)) return false;
        *out = at[0];
        return true;
    }
    // Little-endian: 2C 01 00 00 gives 300 and FF FF FF FF gives -1. The bytes become unsigned
    // before the shift, since a top byte of 80 or more would not fit a signed int.
    bool int32(qint32* out) {
        const uint8_t* at = nullptr;
        if (!take(4, &at)) return false;
        *out = static_cast<qint32>(static_cast<quint32>(at[0]) | static_cast<quint32>(at[1]) << 8 |
                                   static_cast<quint32>(at[2]) << 16 | static_cast<quint32>(at[3]) << 24);
        return true;
    }
};

// The view is kept between inputs, so the page and scroll position one input leaves are where the
// next one starts.
Lyn::PDFView* pdfView() {
    static Lyn::PDFView* view = [] {
        auto* v = new Lyn::PDFView(Lyn::ClassModeLive, record(Lyn::CW_PDF), nullptr);
        v->resize(640, 360);
        v->show();
        v->OpenFileOnDownloadSucceed(document());
        // Readiness comes through the event loop. The limit of 200 rounds keeps a board that never
        // gets ready from hanging the run.
        for (int i = 0; i < 200 && !(v->pdfBoard() && v->pdfBoard()->isReady()); ++i) QCoreApplication::processEvents();
        return v;
    }();
    return view;
}

// An abort makes libFuzzer report the input as a crash. The page limit holds for the book alone,
// so pdfFile, whose page count is unknown, does not call this.
void checkPdf(Lyn::PDFView* view) {
    Lyn::PDFBoardView* board = view->pdfBoard();
    if (!board) return;
    QScrollBar* bar = board->verticalScrollBar();
    if (bar->value() < bar->minimum() || bar->value() > bar->maximum()) std::abort();
    if (board->getPage() < 0 || board->getPage() >= kPages) std::abort();
}

// A record is ten bytes: op, page, offset and sync type. Bit 0 of op picks the join path and bit 1
// adds a Sync, so op 3 applies a join state and then syncs.
void pdfStates(Reader in) {
    Lyn::PDFView* view = pdfView();
    uint8_t op = 0;
    while (in.byte(&op)) {
        auto cmd = std::make_shared<Lyn::PDFSyncCommand>();
        qint32 page = 0, offset = 0;
        uint8_t syncType = 0;
        if (!in.int32(&page) || !in.int32(&offset) || !in.byte(&syncType)) break;
        cmd->cw_id = kId;
        cmd->cw_zorder = 3;
        cmd->page = page;
        cmd->offset = offset;
        cmd->cw_sync_type = syncType % 3;
        if (op & 1) {
            view->HandleInitSyncCmd(cmd);
        } else {
            view->HandleSyncCmd(cmd);
        }
        if (op & 2) view->Sync();
        checkPdf(view);
    }
    // Work the commands queued runs here, and the position has to hold after it too.
    QCoreApplication::processEvents();
    checkPdf(view);
}

Lyn::MMVideoPlayerQtAVView* mediaView() {
    static Lyn::MMVideoPlayerQtAVView* view = [] {
        auto* v = new Lyn::MMVideoPlayerQtAVView(Lyn::ClassModeLive, record(Lyn::CW_VIDEO), nullptr);
        v->resize(640, 360);
        return v;
    }();
    return view;
}

// A record is nine bytes: op, flag and pos. The low three bits of op pick the event and bit 3 sets
// necessary, so op 9 is a join state with necessary set. Flag and pos are read even for events
// that ignore them, which keeps records equally long.
void mediaStates(Reader in) {
    Lyn::MMVideoPlayerQtAVView* view = mediaView();
    uint8_t op = 0;
    while (in.byte(&op)) {
        qint32 flag = 0, pos = 0;
        if (!in.int32(&flag) || !in.int32(&pos)) break;
        auto cmd = std::make_shared<Lyn::MediaSyncCommand>();
        cmd->cw_id = kId;
        cmd->flag = flag;
        cmd->pos = pos;
        cmd->necessary = (op & 8) != 0;
        switch (op % 8) {
        case 0: view->HandleSyncCmd(cmd); break;
        case 1: view->HandleInitSyncCmd(cmd); break;
        case 2: view->OnPlayerStarted(); break;
        // The unsigned cast keeps the remainder within 0 to 2; a flag of -1 would otherwise give
        // -1.
        case 3: view->OnPlayerStateChanged(static_cast<Lyn::MMAVPlayer::State>(static_cast<quint32>(flag) % 3)); break;
        case 4: view->OnPlayerPosChanged(pos); break;
        case 5: view->PlayOrPause(); break;
        case 6: view->OnSliderPositionChanged(pos); break;
        default:
            if (flag & 1) view->Pause(); else view->Resume();
            break;
        }
    }
    QCoreApplication::processEvents();
}

void pdfFile(Reader in) {
    const QString path = folder().filePath(QStringLiteral("input.pdf"));
    QFile file(path);
    // Truncating matters because the name is reused: a shorter input must not keep the tail of a
    // longer one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(in.data), static_cast<qint64>(in.size));
    file.close();
    auto view = std::make_unique<Lyn::PDFView>(Lyn::ClassModeLive, record(Lyn::CW_PDF), nullptr);
    view->resize(640, 360);
    view->show();
    view->OpenFileOnDownloadSucceed(path);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    // Arbitrary bytes may leave the view without a board, so it is tested before the scroll to the
    // middle and the forced paint.
    if (view->pdfBoard()) {
        view->SetPDFPosition(view->pdfBoard()->verticalScrollBar()->maximum() / 2);
        view->pdfBoard()->viewport()->repaint();
    }
    view->Sync();
}

}  // namespace

// fontconfig keeps caches that it frees only at exit; they hold nothing of ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    application();
    if (size < 1) return 0;
    // Bit 2 sets the role while the remainder by 3 picks the case: 0 and 6 both run pdfStates, but
    // only 6 does so as teacher.
    CanvasFuzz::setSelfTeacher((data[0] & 4) != 0);
    const Reader rest{data + 1, size - 1};
    switch (data[0] % 3) {
    case 0: pdfStates(rest); break;
    case 1: mediaStates(rest); break;
    default: pdfFile(rest); break;
    }
    // By now the case has returned, so the view pdfFile made is already destroyed.
    CanvasFuzz::settlePdfRenders();
    return 0;
}
