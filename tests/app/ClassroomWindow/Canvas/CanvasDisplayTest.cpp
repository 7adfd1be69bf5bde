// The canvas on a real display: a 16:9 canvas in a wider window with the teacher's main board, strokes
// drawn with the mouse and with a smart pen through the canvas, and the bars over it, saved as
// canvas-display/canvas.png for a person to look at; and the courseware bottom bar coming back while
// the pointer is in its band.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/Board/Book/PDFBook.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include <QPushButton>
#include <QScreen>
#include "Base/Locale.h"
#include "Common/ui/SkinStyleSheet.h"
#include "LynPdfReader.h"
#include "PostedEvents.h"
#include "TestWait.h"

using namespace Lyn;

namespace VideoTest {
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

bool inked(const QImage& image, const QPoint& at) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) return true;
        }
    }
    return false;
}

class CanvasDisplayTest : public CanvasTest::CanvasFixture {
protected:
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        CanvasTest::CanvasFixture::TearDown();
    }
};

TEST_F(CanvasDisplayTest, MainBoardWithStrokesAndBars) {
    QWidget window;
    window.resize(1700, 900);
    auto* bg = new CanvasBGView(ClassModeLive, &window);
    bg->setGeometry(0, 0, 1700, 900);
    CanvasView* canvas = bg->GetCanvasView();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(canvas->geometry(), QRect(50, 0, 1600, 900));

    canvas->HandleInitCWCmd({}, {}, nullptr);
    applyRights(canvas, CanvasTest::Role::Teacher);
    canvas->bottombarView()->show();
    canvas->UpdateToolbarStateByState();
    auto* board = qobject_cast<BoardCWView*>(canvas->currDisplayWidget());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());  // the board's layout before the strokes

    PlainBoardView* plain = board->plainBoard();
    BoardGlobalData::getInstance()->setWritingColor(castToColor(BoardColorRed));
    BoardGlobalData::getInstance()->setWritingWidth(8);
    BoardViewManager::getInstance()->setAction(ActionWriting);
    QList<QPointF> wave;
    for (int x = 150; x <= 1300; x += 20) wave << QPointF(x, 300 + 90 * std::sin(x / 100.0));
    BoardTest::viewStroke(plain, wave);
    // A smart pen writes in the standard space; the canvas hands it to the displayed courseware.
    BoardGlobalData::getInstance()->setWritingColor(castToColor(BoardColorBlue));
    PenEvent down(PenEvent::PenDown, QPointF(), QPointF());
    QCoreApplication::sendEvent(canvas, &down);
    for (int x = 2400; x < 16800; x += 300) {
        const QPointF p1(x, 6000 + 900 * std::cos(x / 1200.0));
        const QPointF p2(x + 300, 6000 + 900 * std::cos((x + 300) / 1200.0));
        PenEvent sample(PenEvent::PenWriting, p1, p2, 200, 1.5);
        QCoreApplication::sendEvent(canvas, &sample);
    }
    PenEvent up(PenEvent::PenUp, QPointF(), QPointF());
    QCoreApplication::sendEvent(canvas, &up);

    const QPoint origin = canvas->geometry().topLeft();
    const QPointF onWave(560, 300 + 90 * std::sin(560 / 100.0));
    const double x = 9000;
    const QPointF onPen(x * 1600 / 19200, (6000 + 900 * std::cos(x / 1200.0)) * 900 / 10800);
    // The picture once both strokes are drawn.
    const QImage shot = BoardTest::grabWhen(&window, [&](const QImage& image) {
        return inked(image, origin + onWave.toPoint()) && inked(image, origin + onPen.toPoint());
    });
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-display");
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/canvas.png")));
    EXPECT_TRUE(inked(shot, origin + onWave.toPoint()));
    EXPECT_TRUE(inked(shot, origin + onPen.toPoint()));
    EXPECT_EQ(canvas->tabbarView()->tabIds(), (QList<short>{1}));
    EXPECT_TRUE(canvas->toolbarView()->isVisible());
}

// A PDF courseware in the canvas, scrolled to its fifth page with a stroke across it, saved as
// courseware-display/pdf.png.
TEST_F(CanvasDisplayTest, PdfPageWithStrokeInTheCanvas) {
    const QString pdf = CanvasTest::writePdf(home.path(), 20);
    QWidget window;
    window.resize(1700, 900);
    auto* bg = new CanvasBGView(ClassModeLive, &window);
    bg->setGeometry(0, 0, 1700, 900);
    CanvasView* canvas = bg->GetCanvasView();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    applyRights(canvas, CanvasTest::Role::Teacher);
    canvas->HandleCWCmd(CanvasTest::meta(12, 3, CW_PDF, QStringLiteral("book.pdf")));
    auto* view = qobject_cast<PDFView*>(canvas->currDisplayWidget());
    ASSERT_NE(view, nullptr);
    view->OpenFileOnDownloadSucceed(pdf);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
    PDFBoardView* board = view->pdfBoard();
    view->SetCurrentPage(4);
    const QSize size = board->book()->requestedPageSize();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !view->reader()->getPagePixmap(4, size, true).isNull(); }));
    BoardGlobalData::getInstance()->setWritingColor(castToColor(BoardColorRed));
    BoardGlobalData::getInstance()->setWritingWidth(8);
    BoardViewManager::getInstance()->setAction(ActionWriting);
    QList<QPointF> line;
    const int top = view->GetPDFPosition();  // strokes are given in scene points
    for (int x = 100; x <= 1400; x += 25) line << QPointF(x, top + 200 + 60 * std::sin(x / 90.0));
    BoardTest::viewStroke(board, line);

    const QPoint origin = board->mapTo(&window, QPoint(0, 0));
    const QPoint onPage = origin + QPoint(40, 40);
    const QPoint onLine = origin + QPointF(500, 200 + 60 * std::sin(500 / 90.0)).toPoint();
    // The picture once the fifth page and the stroke over it are drawn.
    const QImage shot = BoardTest::grabWhen(&window, [&](const QImage& image) {
        const QColor ink = image.pixelColor(onLine);
        return qAbs(image.pixelColor(onPage).hue() - CanvasTest::pageColour(4).hue()) < 6 && ink.red() > 150 &&
               ink.green() < 120;
    });
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/courseware-display");
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/pdf.png")));
    const QColor page = shot.pixelColor(onPage);
    EXPECT_LT(qAbs(page.hue() - CanvasTest::pageColour(4).hue()), 6);
    const QColor ink = shot.pixelColor(onLine);
    EXPECT_GT(ink.red(), 150);
    EXPECT_LT(ink.green(), 120);
}

// The teacher's bars over a PDF courseware: the add button opens the source panel, the page bar turns
// pages, the tabs switch between the board and the PDF. Saved as canvas-display/canvas-bars.png (the
// page bar comes and goes with the pointer; its own pictures are classroom-display/bars-pagebar-*.png).
TEST_F(CanvasDisplayTest, TeacherPagesAndSwitchesFromTheBars) {
    const QString pdf = CanvasTest::writePdf(home.path(), 12);
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    SkinStyleSheet::apply(*qApp);
    QWidget window;
    window.resize(1700, 900);
    auto* bg = new CanvasBGView(ClassModeLive, &window);
    bg->setGeometry(0, 0, 1700, 900);
    CanvasView* canvas = bg->GetCanvasView();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    applyRights(canvas, CanvasTest::Role::Teacher);
    MainTabbarView* tabs = canvas->tabbarView();
    ASSERT_TRUE(tabs->isVisible());
    QTest::mouseClick(tabs->addButton(), Qt::LeftButton);
    auto* panel = qobject_cast<QWidget*>(canvas->getCoursewareWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(tabs->isOpacityLocked());
    panel->hide();
    EXPECT_FALSE(tabs->isOpacityLocked());

    canvas->HandleCWCmd(CanvasTest::meta(12, 3, CW_PDF, QStringLiteral("函数与导数.pdf")));
    auto* view = qobject_cast<PDFView*>(canvas->currDisplayWidget());
    ASSERT_NE(view, nullptr);
    view->OpenFileOnDownloadSucceed(pdf);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->pdfBoard() && view->pdfBoard()->isReady(); }));
    PageToolbarView* pages = view->pageToolbar();
    ASSERT_EQ(pages->getTotalPage(), 12);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return pages->getCurrentPage() == 1; }));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return tabs->tabView(12) && tabs->tabView(12)->button()->isVisible(); }));
    EXPECT_EQ(tabs->getCurrentTab(), 12);
    QTest::mouseClick(pages->getNextButton(), Qt::LeftButton);
    QTest::mouseClick(pages->getNextButton(), Qt::LeftButton);
    EXPECT_EQ(pages->getCurrentPage(), 3);
    EXPECT_EQ(view->currentPage(), 2);

    QTest::mouseClick(tabs->tabView(1)->button(), Qt::LeftButton);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(1));
    QTest::mouseClick(tabs->tabView(12)->button(), Qt::LeftButton);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12));
    EXPECT_EQ(pages->getCurrentPage(), 3);
    for (int i = 0; i < 4; ++i) canvas->bottombarView()->increaseChatCount();
    canvas->bottombarView()->show();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tabs, &enter);
    QTest::qWait(300);

    // What the screen shows, as a person sees it.
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-display");
    QDir().mkpath(dir);
    qApp->setStyleSheet(QString());
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/canvas-bars.png")));
}

TEST_F(CanvasDisplayTest, BottomBarReturnsInItsBand) {
    class Kind : public CoursewareBaseWidget {
    public:
        Kind() : CoursewareBaseWidget(ClassModeLive, CoursewareInfo(), nullptr) {}
    } view;
    view.setBottomBarIntervals(30, 60);
    view.resize(600, 400);
    auto* bar = new QWidget(&view);
    bar->setFixedSize(200, 40);
    view.SetBottomBar(bar);  // placed by the view's next resize
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCursor::setPos(view.mapToGlobal(QPoint(300, 100)));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar->isHidden(); }));
    QCursor::setPos(view.mapToGlobal(QPoint(300, 400 - 40 - 10)));  // inside bar height + 20
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->pos(), QPoint(200, 400 - 40 - 10));
    QCursor::setPos(view.mapToGlobal(QPoint(300, 400 - 40 - 25)));  // above the band
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return bar->isHidden(); }));
    // While the download panel shows, the pointer changes nothing: two checks of the pointer later (the
    // first may have begun before it moved) the bar is still hidden.
    view.showDownloadView();
    QCursor::setPos(view.mapToGlobal(QPoint(300, 395)));
    QSignalSpy checks(view.mouseDetectTimer(), &QTimer::timeout);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return checks.size() >= 2; }));
    EXPECT_TRUE(bar->isHidden());
}

}  // namespace
