// The board save dialog on a real X display over a stand-in classroom window, with the program's skin:
// where it sits, its title, the preview of the saved board and the three buttons, read back from the
// screen and left as board-save-display/PBoardSaveDialog.png for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <QScreen>
#include <QTest>

#include "Base/Locale.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveWidget.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/PUIconButton.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"
#include "TestWait.h"

// libxkbcommon-x11, which the xcb platform uses for the keyboard map, copies X atom names that are not
// NUL-terminated with strndup; the sanitizer's strict string checks count that as an overflow inside the
// system library. Its reports from that library alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

// Plain widgets need no OpenGL; without this the xcb GLX integration loads Mesa, whose leftovers the
// leak checker can neither name nor suppress. Set before the test main builds the application.
const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

const QRect kCanvas(60, 60, 1280, 800);

bool near(QRgb a, const QColor& b, int slack) {
    return std::abs(qRed(a) - b.red()) <= slack && std::abs(qGreen(a) - b.green()) <= slack &&
           std::abs(qBlue(a) - b.blue()) <= slack;
}

int count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& want) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += want(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

class PBoardSaveDialogDisplayTest : public BoardTest::BoardFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kNoGlIntegration);
        BoardFixture::SetUp();
        static bool skinned = false;
        if (!skinned) {
            skinned = true;
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
            RORirode::init();
            RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
            Lyn::SkinStyleSheet::apply(*qApp);
        }
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 300);
    }
    void TearDown() override {
        dialog.reset();
        canvas.reset();
        BoardFixture::TearDown();
    }

    // The main board with strokes of two colours, written to its data file as the canvas does.
    QString boardFile() {
        auto board = BoardTest::plainBoard(1920, 1080);
        board->setId(1);
        QList<Lyn::GraphWritingWriteEvent> segments;
        const auto segment = [](qint32 unit, qint8 color, qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
            Lyn::GraphWritingWriteEvent s;
            s.header.type = Lyn::GraphEvent::TypeWritingWrite;
            s.header.version = 2;
            s.color = color;
            s.unitId = unit;
            s.x1 = x1;
            s.y1 = y1;
            s.x2 = x2;
            s.y2 = y2;
            s.width = 4;  // the widest step
            s.uid = BoardTest::kOwnUid;
            return s;
        };
        // A red zigzag across the page and a green underline, one stroke per call as the room's ink comes.
        board->getEventHandler()->handleWritingWriteEvents(
            {segment(1, kRed, 2000, 2000, 6000, 7000), segment(1, kRed, 6000, 7000, 10000, 2000),
             segment(1, kRed, 10000, 2000, 14000, 7000)},
            false);
        board->getEventHandler()->handleWritingWriteEvents({segment(2, kGreen, 2000, 8500, 16000, 8500)}, false);
        const QString path = home.path() + QStringLiteral("/bs/高一数学_20260101080000.bs");
        QDir().mkpath(home.path() + QStringLiteral("/bs"));
        EXPECT_GT(board->doSaveDataToFile(path), 0);
        return path;
    }

    static constexpr qint8 kRed = Lyn::BoardColorRed;
    static constexpr qint8 kGreen = Lyn::BoardColorGreen;
    std::unique_ptr<QWidget> canvas;
    std::unique_ptr<PBoardSaveDialog> dialog;
};

TEST_F(PBoardSaveDialogDisplayTest, TheDialogShowsItsTitleThePreviewAndThreeButtonsAboveTheCanvasMiddle) {
    canvas = std::make_unique<QWidget>();
    canvas->setObjectName(QStringLiteral("DisplayCanvas"));
    canvas->setStyleSheet(QStringLiteral("QWidget#DisplayCanvas{background:#2B2F36;}"));
    canvas->setGeometry(kCanvas);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    const QString data = boardFile();

    // As the canvas does on a save request: show, then the course name, the background, the file.
    dialog = std::make_unique<PBoardSaveDialog>(canvas.get());
    dialog->show();
    dialog->setCourseName(QStringLiteral("高一数学"));
    dialog->setBackgroundColor(QColor(QStringLiteral("#FFFFFF")));
    dialog->setDataFile(data);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    // Centred on the canvas, 40 pixels above its middle, once the X server has placed both windows.
    EXPECT_EQ(dialog->size(), QSize(650, 540));
    const auto centredAt = [&] { return canvas->mapToGlobal(QPoint((1280 - 650) / 2, (800 - 540) / 2 - 40)); };
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return dialog->frameGeometry().topLeft() == centredAt(); }));
    EXPECT_EQ(dialog->frameGeometry().topLeft(), centredAt());
    auto* title = dialog->findChild<Lyn::CommonTitleBar*>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->titleLabel(), nullptr);
    EXPECT_EQ(title->titleLabel()->text(), QStringLiteral("保存板书"));
    EXPECT_TRUE(title->titleLabel()->isVisible());

    PBoardSaveWidget* content = dialog->getWidget();
    const QStringList labels = {QStringLiteral("保存至云盘"), QStringLiteral("保存至本地"), QStringLiteral("保存图片至本地")};
    // The buttons carry the skin's object name; left to right.
    QList<PUIconButton*> found = content->findChildren<PUIconButton*>();
    ASSERT_EQ(found.size(), 3);
    std::sort(found.begin(), found.end(), [](PUIconButton* a, PUIconButton* b) { return a->x() < b->x(); });
    QList<QRect> buttons;
    for (int i = 0; i < found.size(); ++i) {
        PUIconButton* button = found[i];
        EXPECT_EQ(button->objectName(), QStringLiteral("PUIconButton1"));
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->size(), QSize(94, 94));
        EXPECT_EQ(button->textLabel()->text(), labels[i]);
        buttons << QRect(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
    }
    // One row, 66 pixels apart, centred under the preview.
    EXPECT_EQ(buttons[0].top(), buttons[1].top());
    EXPECT_EQ(buttons[1].top(), buttons[2].top());
    EXPECT_EQ(buttons[1].left() - buttons[0].right() - 1, 66);
    EXPECT_EQ(buttons[2].left() - buttons[1].right() - 1, 66);
    const QRect row = content->rect().translated(content->mapTo(dialog.get(), QPoint(0, 0)));
    EXPECT_LE(std::abs((buttons[0].left() - row.left()) - (row.right() - buttons[2].right())), 1);
    Lyn::PlainBoardView* preview = content->getView();
    const QRect previewArea(preview->mapTo(dialog.get(), QPoint(0, 0)), preview->size());
    EXPECT_LT(previewArea.bottom(), buttons[0].top());
    EXPECT_GT(previewArea.width(), 500);

    EXPECT_EQ(preview->getScene()->getWritingLayer()->getUnitCount(), 2);
    // What the screen shows of the dialog, once its picture has got there.
    const QColor red = Lyn::castToColor(static_cast<Lyn::BoardColor>(kRed));
    QImage shot;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        const QPoint at = dialog->frameGeometry().topLeft();
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(0, at.x(), at.y(), dialog->width(), dialog->height())
                   .toImage()
                   .convertToFormat(QImage::Format_RGB32);
        return count(shot, previewArea, [&](QRgb p) { return near(p, red, 40); }) > 200;
    }));
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/board-save-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/PBoardSaveDialog.png")));
    ASSERT_EQ(shot.size(), dialog->size());

    // The preview shows both strokes in their colours on the white background.
    const QColor green = Lyn::castToColor(static_cast<Lyn::BoardColor>(kGreen));
    EXPECT_GT(count(shot, previewArea, [&](QRgb p) { return near(p, red, 40); }), 200);
    EXPECT_GT(count(shot, previewArea, [&](QRgb p) { return near(p, green, 40); }), 100);
    EXPECT_GT(count(shot, previewArea, [](QRgb p) { return p == qRgb(255, 255, 255); }), previewArea.width() * 100);
    // The title's text is drawn in the title bar; each button shows its icon and its label.
    const QRect titleArea(title->titleLabel()->mapTo(dialog.get(), QPoint(0, 0)), title->titleLabel()->size());
    EXPECT_GT(count(shot, titleArea, [](QRgb p) { return qGray(p) < 160; }), 30);
    for (const QRect& button : buttons) {
        const QRect icon(button.center().x() - 20, button.top(), 40, 60);
        EXPECT_GT(count(shot, icon, [](QRgb p) { return qGray(p) < 230; }), 50);
        const QRect label(button.left(), button.bottom() - 30, button.width(), 31);
        EXPECT_GT(count(shot, label, [](QRgb p) { return qGray(p) < 180; }), 10);
    }
}

}  // namespace
