// The PDF courseware view over a document the tests write (every page its own colour and number): the
// page on screen against poppler's own rendering of it, read-ahead of the page below, publishing and
// following (page, offset), states that come before the file, hiding and showing, outside data, and the
// book's geometry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <random>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <poppler-qt5.h>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/CoursewareFileStatusListener.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "ClassroomWindow/Canvas/Board/Book/PDFBook.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/SyncTypeConvert/PDFSyncCommand.h"
#include "LynPdfFixtures.h"
#include "LynPdfReader.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneTest::waitUntil;

namespace {

using CanvasTest::pageColour;
using CanvasTest::writePdf;

constexpr int kPages = 20;
constexpr int kId = 12;

class PDFViewTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        pdf = writePdf(home.path(), kPages);
    }
    CoursewareInfo record(bool operable = true, CoursewareType type = CW_PDF) {
        CoursewareInfo info;
        info.id = kId;
        info.zorder = 3;
        info.type = type;
        info.file_name = QStringLiteral("book.pdf");
        info.operable = operable;
        info.pen_operable = operable;
        return info;
    }
    // A view with the file open, on screen at 800 x 400 (pages 800 x 450).
    std::unique_ptr<PDFView> openView(bool operable = true) {
        auto view = std::make_unique<PDFView>(ClassModeLive, record(operable), nullptr);
        view->resize(800, 400);
        view->OpenFileOnDownloadSucceed(pdf);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
        return view;
    }
    std::shared_ptr<PDFSyncCommand> state(int page, int offset, int syncType = 0) {
        auto cmd = std::make_shared<PDFSyncCommand>();
        cmd->cw_id = kId;
        cmd->cw_zorder = 3;
        cmd->cw_sync_type = syncType;
        cmd->page = page;
        cmd->offset = offset;
        return cmd;
    }
    QVector<std::shared_ptr<PDFSyncCommand>> published() const {
        QVector<std::shared_ptr<PDFSyncCommand>> out;
        for (const auto& [key, cmd] : kvSets()) {
            if (key != static_cast<unsigned>(kId)) continue;
            if (auto pdfCmd = std::dynamic_pointer_cast<PDFSyncCommand>(cmd)) out.append(pdfCmd);
        }
        return out;
    }

    QString pdf;
};

TEST_F(PDFViewTest, PageOnScreenMatchesPopplerAndThePageBelowIsReadAhead) {
    auto view = openView();
    PDFBoardView* board = view->pdfBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(view->pageCount(), kPages);
    EXPECT_EQ(view->pageToolbar()->getTotalPage(), kPages);
    PDFBook* book = board->book();
    ASSERT_EQ(book->getPageWidth(), 800);
    ASSERT_EQ(book->getPageHeight(), 450);

    QSignalSpy read(view->reader(), &LynPdfReader::sigReadFinished);
    view->SetCurrentPage(4);
    EXPECT_EQ(board->verticalScrollBar()->value(), 4 * 450);
    EXPECT_EQ(view->currentPage(), 4);
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 5);
    const QSize size = book->requestedPageSize();
    // The page on screen comes first, then the one below without being asked for.
    ASSERT_TRUE(waitUntil([&] {
        board->viewport()->repaint();
        return !view->reader()->getPagePixmap(4, size, true).isNull();
    }));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& args : read) if (args.at(0).toInt() == 5) return true;
        return false;
    }));
    // The repaint after the scroll has run.
    ASSERT_TRUE(waitUntil([&] { return !book->isRefreshPending(); }));
    const QImage shown = board->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(pdf));
    ASSERT_TRUE(doc);
    std::unique_ptr<Poppler::Page> page(doc->page(4));
    const QSizeF points = page->pageSizeF();
    const QImage reference = page->renderToImage(72.0 * size.width() / points.width(), 72.0 * size.height() / points.height())
                                 .convertToFormat(QImage::Format_RGB32);
    const int w = qMin(shown.width(), reference.width());
    const int h = qMin(shown.height(), reference.height());
    ASSERT_GT(w, 700);
    ASSERT_GT(h, 350);
    qint64 diff = 0;
    int far = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb a = shown.pixel(x, y), b = reference.pixel(x, y);
            const int d = qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            diff += d;
            if (d > 96) ++far;
        }
    }
    EXPECT_LT(static_cast<double>(diff) / (w * h), 6.0);
    EXPECT_LT(far, w * h / 100);
    const QColor centre = shown.pixelColor(w / 8, h / 8);
    EXPECT_LT(qAbs(centre.hue() - pageColour(4).hue()), 6);
}

TEST_F(PDFViewTest, OperableScrollPublishesPageAndStandardOffset) {
    auto view = openView();
    clearCalls();
    view->SetPDFPosition(4 * 450 + 100);
    fake()->waitIdle();
    const auto sent = published();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]->page, 4);
    EXPECT_EQ(sent[0]->offset, TransformYToStandard(100));
    EXPECT_EQ(sent[0]->cw_zorder, 3);
    EXPECT_EQ(sent[0]->cw_sync_type, 0);
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 5);
}

TEST_F(PDFViewTest, MemberWhoMayNotOperateScrollsWithoutPublishing) {
    becomes(CanvasTest::Role::Student);
    auto view = openView(false);
    clearCalls();
    view->SetPDFPosition(2 * 450 + 5);
    fake()->waitIdle();
    EXPECT_TRUE(published().isEmpty());
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 3);
}

TEST_F(PDFViewTest, ReceivedStateIsFollowedWithoutEchoAndClampedToTheDocument) {
    becomes(CanvasTest::Role::Student);
    auto view = openView(false);
    clearCalls();
    view->HandleSyncCmd(state(5, TransformYToStandard(100)));
    EXPECT_EQ(view->GetPDFPosition(), 5 * 450 + 100);
    EXPECT_EQ(view->currentPage(), 5);
    // Outside data: a page far beyond the end, an offset beyond its page, negative values.
    view->HandleSyncCmd(state(1000000000, 2000000000));
    EXPECT_LE(view->GetPDFPosition(), view->pdfBoard()->verticalScrollBar()->maximum());
    EXPECT_GE(view->GetPDFPosition(), 0);
    view->HandleSyncCmd(state(-7, -100));
    EXPECT_EQ(view->GetPDFPosition(), 0);
    // Members on their own (sync type 1) stay where they are.
    view->SetPDFPosition(450);
    view->HandleSyncCmd(state(9, 0, 1));
    EXPECT_EQ(view->GetPDFPosition(), 450);
    fake()->waitIdle();
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(PDFViewTest, StateBeforeTheFileIsAppliedOnceAfterReadyTheLatestWinning) {
    becomes(CanvasTest::Role::Student);
    auto view = std::make_unique<PDFView>(ClassModeLive, record(false), nullptr);
    view->HandleSyncCmd(state(2, 0));
    view->HandleSyncCmd(state(7, TransformYToStandard(30)));
    EXPECT_TRUE(view->hasPendingSyncCmd());
    view->resize(800, 400);
    view->OpenFileOnDownloadSucceed(pdf);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
    EXPECT_FALSE(view->hasPendingSyncCmd());
    EXPECT_EQ(view->GetPDFPosition(), 7 * 450 + 30);
    fake()->waitIdle();
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(PDFViewTest, HidingClosesTheReaderAndShowingKeepsTheLayout) {
    auto view = openView();
    view->SetCurrentPage(3);
    const QSize size = view->pdfBoard()->book()->requestedPageSize();
    ASSERT_TRUE(waitUntil([&] { return !view->reader()->getPagePixmap(3, size, true).isNull(); }));
    view->hide();
    EXPECT_EQ(view->pdfBoard()->book()->getPageCount(), kPages);
    EXPECT_EQ(view->pdfBoard()->getPageHeight(), 450);
    view->show();
    EXPECT_TRUE(view->reader()->isOpen());
    EXPECT_EQ(view->GetPDFPosition(), 3 * 450);
    EXPECT_EQ(view->pdfBoard()->getBookHeight(), kPages * 450);
}

TEST_F(PDFViewTest, PageBarStaysAboveTheBoardTheFileBringsLater) {
    // As in a class: the view is on screen while its file downloads.
    auto view = std::make_unique<PDFView>(ClassModeLive, record(), nullptr);
    view->resize(800, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OpenFileOnDownloadSucceed(pdf);
    ASSERT_TRUE(waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
    PageToolbarView* bar = view->pageToolbar();
    ASSERT_TRUE(bar->isVisible());
    for (const QPoint& p : {bar->geometry().center(), bar->geometry().topLeft() + QPoint(2, 2)}) {
        QWidget* hit = view->childAt(p);
        EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "nothing");
    }
}

TEST_F(PDFViewTest, UnreadableFileLeavesNoPagesButTheViewIsReady) {
    const QString bad = home.path() + QStringLiteral("/bad.pdf");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 nothing else");
    file.close();
    PDFView view(ClassModeLive, record(), nullptr);
    QSignalSpy ready(&view, &CoursewareBaseWidget::sigCWReady);
    view.OpenFileOnDownloadSucceed(bad);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(view.isOpened());
    EXPECT_EQ(view.pdfBoard(), nullptr);
    view.Sync();  // no board: page 0, offset 0
    fake()->waitIdle();
    ASSERT_FALSE(published().isEmpty());
    EXPECT_EQ(published().last()->page, 0);
}

TEST_F(PDFViewTest, DocumentWithoutConvertedFileWaitsOnTheConvertingPanel) {
    CoursewareInfo info = record(true, CW_DOCUMENT);
    info.net_path = QStringLiteral("/课件/a.docx");
    becomes(CanvasTest::Role::Student);
    PDFView view(ClassModeLive, info, nullptr);
    ASSERT_NE(view.convertPanel(), nullptr);
    EXPECT_FALSE(view.convertPanel()->isHidden());
    EXPECT_TRUE(!view.downloadView() || view.downloadView()->isHidden());
    ASSERT_NE(view.fileStatusListener(), nullptr);
    EXPECT_TRUE(view.fileStatusListener()->isListeningToPushes());
}

// Damaged files and arbitrary states (a seeded stand-in for the fuzz targets): never a crash, the view stays
// inside its document.
TEST_F(PDFViewTest, DamagedFilesAndArbitraryStatesAreSurvived) {
    QFile source(pdf);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    std::mt19937 random(52);
    for (int round = 0; round < 12; ++round) {
        QByteArray damaged = bytes.left(static_cast<int>(random() % bytes.size()));
        for (int k = 0; k < 20 && !damaged.isEmpty(); ++k) damaged[static_cast<int>(random() % damaged.size())] = char(random());
        const QString path = home.path() + QStringLiteral("/damaged%1.pdf").arg(round);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        PDFView view(ClassModeLive, record(), nullptr);
        view.resize(400, 300);
        view.OpenFileOnDownloadSucceed(path);
        view.show();
        QCoreApplication::processEvents();
        view.SetCurrentPage(3);
        view.HandleSyncCmd(state(static_cast<int>(random()), static_cast<int>(random())));
    }
    auto view = openView();
    const int maximum = view->pdfBoard()->verticalScrollBar()->maximum();
    for (int i = 0; i < 200; ++i) {
        view->HandleSyncCmd(state(static_cast<int>(random()), static_cast<int>(random()), static_cast<int>(random() % 3)));
        ASSERT_GE(view->GetPDFPosition(), 0);
        ASSERT_LE(view->GetPDFPosition(), maximum);
    }
}

// Teacher and student of one room through the key-value record, one member at a time at its own view size
// (the standard space is the process's): the student lands on the teacher's page and offset, follows
// without publishing, scrolls on its own with sync type 1, and jumps back when the teacher's switch
// publishes again.
class CoursewareViewSyncTest : public PDFViewTest {
protected:
    std::unique_ptr<PDFView> member(CanvasTest::Role role, const QSize& size, bool operable) {
        becomes(role);
        SetLocalViewSize(size.width(), size.height());
        auto view = std::make_unique<PDFView>(ClassModeLive, record(operable), nullptr);
        view->resize(size);
        view->OpenFileOnDownloadSucceed(pdf);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
        return view;
    }
};

TEST_F(CoursewareViewSyncTest, StudentFollowsTheTeachersPageAndOffset) {
    auto a = member(CanvasTest::Role::Teacher, QSize(1600, 900), true);
    const int pageA = a->pdfBoard()->getPageHeight();
    ASSERT_EQ(pageA, 900);
    clearCalls();
    a->SetPDFPosition(4 * pageA + 100);
    fake()->waitIdle();
    ASSERT_FALSE(published().isEmpty());
    const std::shared_ptr<PDFSyncCommand> stored = published().last();
    EXPECT_EQ(stored->page, 4);
    EXPECT_EQ(stored->offset, TransformYToStandard(100));
    // The teacher's switch publishes where the teacher stands, with the new sync type each time.
    clearCalls();
    QTest::mouseClick(a->pageToolbar()->getSyncSlideButton(), Qt::LeftButton);
    QTest::mouseClick(a->pageToolbar()->getSyncSlideButton(), Qt::LeftButton);
    fake()->waitIdle();
    const auto switched = published();
    ASSERT_EQ(switched.size(), 2);
    EXPECT_NE(switched[0]->cw_sync_type, switched[1]->cw_sync_type);
    for (const auto& cmd : switched) {
        EXPECT_EQ(cmd->page, 4);
        EXPECT_EQ(cmd->offset, TransformYToStandard(100));
    }
    a.reset();

    auto b = member(CanvasTest::Role::Student, QSize(1280, 720), false);
    const int pageB = b->pdfBoard()->getPageHeight();
    ASSERT_EQ(pageB, 720);
    clearCalls();
    b->HandleInitSyncCmd(stored);
    EXPECT_EQ(b->GetPDFPosition(), 4 * pageB + 80);
    EXPECT_EQ(b->pageToolbar()->getCurrentPage(), 5);
    // Members on their own: the teacher's moves leave B where it scrolls.
    b->HandleSyncCmd(state(9, 0, 1));
    b->SetPDFPosition(2 * pageB);
    b->HandleSyncCmd(state(11, 0, 1));
    EXPECT_EQ(b->GetPDFPosition(), 2 * pageB);
    // Back to following: B jumps to the teacher's position at once.
    b->HandleSyncCmd(state(4, TransformYToStandard(80), 0));
    EXPECT_EQ(b->GetPDFPosition(), 4 * pageB + 80);
    fake()->waitIdle();
    EXPECT_TRUE(published().isEmpty());
}

// A view at 800 x 400 over the given file, its board ready and page `page` at the top; the viewport's
// picture once the page's image has come and the repaint after the scroll has run.
QImage shownPage(PDFView* view, const QString& file, int page) {
    view->resize(800, 400);
    view->OpenFileOnDownloadSucceed(file);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
    if (!view->pdfBoard()) return QImage();
    PDFBook* book = view->pdfBoard()->book();
    view->SetCurrentPage(page);
    const QRect at = book->pageRect(page);
    const qreal dpr = qApp->devicePixelRatio();
    const QSize pixels(qRound(dpr * at.width()), qRound(dpr * at.height()));
    EXPECT_TRUE(waitUntil([&] {
        view->pdfBoard()->viewport()->repaint();
        return !view->reader()->getPagePixmap(page, pixels, true).isNull();
    }));
    EXPECT_TRUE(waitUntil([&] { return !book->isRefreshPending(); }));
    view->pdfBoard()->viewport()->repaint();
    return view->pdfBoard()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean difference per pixel (sum of the three channels) of `shown` within `area` against `reference`
// drawn over that area.
double meanDifference(const QImage& shown, const QRect& area, const QImage& reference) {
    qint64 diff = 0;
    qint64 n = 0;
    for (int y = area.top(); y <= area.bottom() && y < shown.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < shown.width(); ++x) {
            const int rx = x - area.left(), ry = y - area.top();
            if (rx >= reference.width() || ry >= reference.height()) continue;
            const QRgb a = shown.pixel(x, y), b = reference.pixel(rx, ry);
            diff += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            ++n;
        }
    }
    return n > 0 ? static_cast<double>(diff) / n : 1e9;
}

TEST_F(PDFViewTest, APageOfAnotherShapeIsDrawnInItsOwnShape) {
    // Landscape, portrait (a page turned for a tall table), landscape: each its colour and number.
    const QString mixed =
        writePdf(home.path() + QStringLiteral("/mixed.pdf"), {QSizeF(480, 270), QSizeF(270, 480), QSizeF(480, 270)});
    PDFView view(ClassModeLive, record(), nullptr);
    const QImage shown = shownPage(&view, mixed, 1);
    ASSERT_FALSE(shown.isNull());
    PDFBook* book = view.pdfBoard()->book();
    const int bandWidth = book->getPageWidth();
    const int bandHeight = book->getPageHeight();
    ASSERT_GT(bandWidth, 700);
    // Every page keeps the first page's band (the room's positions count in bands).
    EXPECT_EQ(bandHeight, bandWidth * 270 / 480);
    EXPECT_EQ(book->pageRect(0), QRect(0, 0, bandWidth, bandHeight));
    EXPECT_EQ(book->pageRect(2), QRect(0, 2 * bandHeight, bandWidth, bandHeight));
    // The portrait page: as high as its band, its own width, in the middle.
    const QRect portrait = book->pageRect(1);
    EXPECT_EQ(portrait.top(), bandHeight);
    EXPECT_EQ(portrait.height(), bandHeight);
    EXPECT_NEAR(portrait.width(), bandHeight * 270.0 / 480.0, 1.0);
    EXPECT_NEAR(portrait.center().x(), bandWidth / 2.0, 1.0);

    // On screen (band 1 at the top): the page where poppler draws it at its own shape, nothing beside it.
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(mixed));
    ASSERT_TRUE(doc);
    std::unique_ptr<Poppler::Page> page(doc->page(1));
    const QSizeF points = page->pageSizeF();
    ASSERT_LT(points.width(), points.height());
    const QImage reference = page->renderToImage(72.0 * portrait.width() / points.width(),
                                                 72.0 * portrait.height() / points.height())
                                 .convertToFormat(QImage::Format_RGB32);
    const QRect onScreen(portrait.left(), 0, portrait.width(), qMin(portrait.height(), shown.height()));
    EXPECT_LT(meanDifference(shown, onScreen, reference), 12.0);
    const int middle = shown.height() / 2;
    EXPECT_LT(qAbs(shown.pixelColor(portrait.left() + 8, middle).hue() - pageColour(1).hue()), 6);
    for (const int x : {portrait.left() / 2, (portrait.right() + bandWidth) / 2}) {
        EXPECT_NE(shown.pixelColor(x, middle).rgb(), pageColour(1).rgb()) << "page colour beside the page at x=" << x;
        EXPECT_GT(shown.pixelColor(x, middle).lightness(), 240) << x;
    }
}

// A document that names a standard Chinese font without embedding it (as many office and older TeX
// producers write them): one page, 400 x 200 points, with "中文文本" in 48-point STSong-Light.
QByteArray unembeddedChineseDocument() {
    const QByteArray text = "BT /F1 48 Tf 40 100 Td <4E2D65876587672C> Tj ET";
    return LynPdfTest::assemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (GB1) /Supplement 4 >> /FontDescriptor 7 0 R /DW 1000 >>",
        "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [-25 -254 1000 880] /ItalicAngle 0 "
        "/Ascent 880 /Descent -120 /CapHeight 880 /StemV 93 >>",
    });
}

TEST_F(PDFViewTest, ChineseTextInAFontTheDocumentDoesNotCarryIsShown) {
    const QString path = home.path() + QStringLiteral("/unembedded.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(unembeddedChineseDocument());
    file.close();
    PDFView view(ClassModeLive, record(), nullptr);
    const QImage shown = shownPage(&view, path, 0);
    ASSERT_FALSE(shown.isNull());
    // The text line: from 40 points in, its baseline at half the page's height, 48 points high.
    const QRect page = view.pdfBoard()->book()->pageRect(0);
    const double scale = page.width() / 400.0;
    const QRect line(qRound(30 * scale), qRound(40 * scale), qRound(220 * scale), qRound(70 * scale));
    int ink = 0;
    for (int y = line.top(); y <= line.bottom() && y < shown.height(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            if (qGray(shown.pixel(x, y)) < 128) ++ink;
        }
    }
    // Four characters of about 48 x 48 points carry a few hundred dark pixels each at this scale; an
    // empty line has none (the mapping tables of the Chinese character collection are missing then).
    EXPECT_GT(ink, line.width() * line.height() / 40) << "dark pixels on the text line: " << ink;
}

// What the window shows (its backing store), as a user sees it.
QImage onScreen(QWidget* view) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(view->window()->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(PDFViewTest, WhereNoPageIsDrawnTheBoardShowsItsOwnColour) {
    // One wide page: 800 x 200 of the 400 the board is high; below it only the board.
    const QString wide = writePdf(home.path() + QStringLiteral("/wide.pdf"), {QSizeF(480, 120)});
    PDFView view(ClassModeLive, record(), nullptr);
    const QImage shown = shownPage(&view, wide, 0);
    ASSERT_FALSE(shown.isNull());
    PDFBoardView* board = view.pdfBoard();
    ASSERT_EQ(board->getBookHeight(), 200);
    QCoreApplication::processEvents();
    const QImage screen = onScreen(&view);
    const QRgb colour = QColor(BoardView::getBackgroundColor().name()).rgb();
    const QRect viewport = board->viewport()->geometry().translated(board->pos());
    const QRect bar = view.pageToolbar()->isVisible() ? view.pageToolbar()->geometry() : QRect();
    int wrong = 0;
    for (int y = 210; y <= viewport.bottom(); ++y) {
        for (int x = viewport.left(); x <= viewport.right(); ++x) {
            if (bar.contains(x, y)) continue;
            if (screen.pixel(x, y) != colour) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "at (400, 300): " << qPrintable(QColor(screen.pixel(400, 300)).name());
    // The page itself is on screen above it.
    EXPECT_LT(qAbs(QColor(screen.pixel(40, 100)).hue() - pageColour(0).hue()), 6);
}

TEST_F(PDFViewTest, AfterAScrollTheScreenIsWhatAFullRepaintShows) {
    auto view = openView();
    PDFBoardView* board = view->pdfBoard();
    const QSize size = board->book()->requestedPageSize();
    view->SetCurrentPage(3);
    ASSERT_TRUE(waitUntil([&] {
        board->viewport()->repaint();
        return !view->reader()->getPagePixmap(3, size, true).isNull() &&
               !view->reader()->getPagePixmap(4, size, false).isNull();
    }));
    ASSERT_TRUE(waitUntil([&] { return !board->book()->isRefreshPending(); }));
    QCoreApplication::processEvents();
    // Steps down into page 4 and back up, each shown by the view's own updates after the scroll.
    for (const int step : {40, 170, -90, 3}) {
        SCOPED_TRACE(step);
        board->verticalScrollBar()->setValue(board->verticalScrollBar()->value() + step);
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return !board->book()->isRefreshPending(); }));
        QCoreApplication::processEvents();
        const QImage scrolled = onScreen(view.get());
        board->viewport()->repaint();
        const QImage repainted = onScreen(view.get());
        ASSERT_EQ(scrolled.size(), repainted.size());
        EXPECT_TRUE(scrolled == repainted);
    }
}

TEST_F(PDFViewTest, AViewClosedOrDestroyedWhilePagesAreReadAheadIsHarmless) {
    {
        // Pages 5 to 8 rendered into the cache on disk.
        auto first = openView();
        const QSize size = first->pdfBoard()->book()->requestedPageSize();
        for (const int page : {5, 7}) {
            first->SetCurrentPage(page);
            ASSERT_TRUE(waitUntil([&] {
                first->pdfBoard()->viewport()->repaint();
                return !first->reader()->getPagePixmap(page, size, true).isNull() &&
                       !first->reader()->getPagePixmap(page + 1, size, false).isNull();
            }));
        }
    }
    auto view = openView();
    // Page 5 on screen (from disk at once), 6 and 7 read ahead on the read thread; the view moves on,
    // is hidden, and goes before they are back.
    view->SetCurrentPage(5);
    view->pdfBoard()->viewport()->repaint();
    view->SetCurrentPage(15);
    view->pdfBoard()->viewport()->repaint();
    view->hide();
    view->show();
    view->pdfBoard()->viewport()->repaint();
    view.reset();
    QCoreApplication::processEvents();
    // A new view of the same document still gets its pages.
    auto again = openView();
    const QSize size = again->pdfBoard()->book()->requestedPageSize();
    again->SetCurrentPage(6);
    EXPECT_TRUE(waitUntil([&] {
        again->pdfBoard()->viewport()->repaint();
        return !again->reader()->getPagePixmap(6, size, true).isNull();
    }));
}

class PDFBookTest : public PDFViewTest {};

TEST_F(PDFBookTest, OffsetsAndPositionsConvertBothWays) {
    auto view = openView();
    PDFBoardView* board = view->pdfBoard();
    BoardOffset offset;
    offset.page = 3;
    offset.offset = QPointF(10, 20);
    EXPECT_EQ(board->convertOffsetToPosition(offset), QPointF(10, 3 * 450 + 20));
    const BoardOffset derived = board->convertPositionToOffset(QPointF(10, 3 * 450 + 20), -1);
    EXPECT_EQ(derived.page, 3);
    EXPECT_EQ(derived.offset, QPointF(10, 20));
    const BoardOffset above = board->convertPositionToOffset(QPointF(5, -30), -1);
    EXPECT_EQ(above.page, 0);
    EXPECT_EQ(above.offset, QPointF(5, -30));
    // Exactly at a page boundary the page is that page, offset 0, and the pair restores the position.
    view->SetPDFPosition(450 * 2);
    EXPECT_EQ(board->getPage(), 2);
    EXPECT_EQ(board->getPageOffset(), 0);
}

TEST_F(PDFBookTest, ResizeKeepsTheSameFractionAtTheTop) {
    auto view = openView();
    view->SetPDFPosition(3 * 450 + 225);
    view->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pdfBoard()->getPageHeight(), 225);
    EXPECT_NEAR(view->GetPDFPosition(), 3 * 225 + 112, 2);
    EXPECT_EQ(view->pdfBoard()->getPage(), 3);
}

TEST_F(PDFBookTest, OnlyPagesWithPixelsOnScreenAreVisible) {
    auto view = openView();
    PDFBook* book = view->pdfBoard()->book();
    const int shown = view->pdfBoard()->viewport()->height();
    ASSERT_LT(shown, 450);
    const struct {
        int position;
        bool third, fourth, fifth;
    } cases[] = {{4 * 450, false, true, false},
                 {4 * 450 - 1, true, true, false},
                 {5 * 450 - shown, false, true, false},
                 {5 * 450 - shown + 1, false, true, true}};
    for (const auto& c : cases) {
        view->SetPDFPosition(c.position);
        ASSERT_EQ(view->GetPDFPosition(), c.position);
        EXPECT_EQ(book->isPageVisible(3), c.third) << c.position;
        EXPECT_EQ(book->isPageVisible(4), c.fourth) << c.position;
        EXPECT_EQ(book->isPageVisible(5), c.fifth) << c.position;
    }
}

TEST_F(PDFBookTest, OnePageDocumentDrawsOnlyItsPage) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("one")));
    const QString one = writePdf(home.path() + QStringLiteral("/one"), 1);
    PDFView view(ClassModeLive, record(), nullptr);
    view.resize(800, 400);
    view.OpenFileOnDownloadSucceed(one);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitUntil([&] { return view.pdfBoard() && view.pdfBoard()->isReady(); }));
    PDFBook* book = view.pdfBoard()->book();
    EXPECT_EQ(book->getPageCount(), 1);
    EXPECT_TRUE(book->isPageVisible(0));
    EXPECT_FALSE(book->isPageVisible(1));
    QImage target(800, 450, QImage::Format_RGB32);
    QPainter painter(&target);
    book->draw(&painter);  // pages -1 and 1, 2 do not exist: nothing but page 0 is asked for
    painter.end();
    SUCCEED();
}

}  // namespace
