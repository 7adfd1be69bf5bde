// Screen sharing on an X display (Xvfb) with the skin: while sharing, a real X click (XTEST) at an empty
// spot of the sharing window reaches the window beneath it and one on the stop button stops the share;
// the viewers' view shows a full-HD picture fed from a worker thread. Pictures for a person to look at in
// <build>/classroom-display: screenshare-selecting.png, screenshare-sharing.png, screenshare-viewer.png.
// No compositor runs under Xvfb, so the two pictures of the sharer's window are the window's own
// translucent rendering laid over the desktop beneath it, as a compositing desktop shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <thread>
#include <vector>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/CustomChatBtn.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "XTestPointer.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// A plain application window under the sharing window, counting the presses it gets.
class Beneath : public QWidget {
public:
    Beneath() {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x2E, 0x7D, 0x32));
        setPalette(p);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

class ScreenShareDisplayTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        CanvasTest::loadStrings();
        SkinStyleSheet::apply(*qApp);
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        becomes(Role::Teacher);
        dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
    }
    // The desktop as a compositor would show it with the sharing window over it.
    QImage composed(ScreenShareSelectWnd* wnd, QWidget& under) {
        QImage desktop(wnd->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&desktop);
        QLinearGradient sky(0, 0, 0, desktop.height());
        sky.setColorAt(0, QColor(0x5B, 0x8D, 0xB8));
        sky.setColorAt(1, QColor(0xC9, 0xD9, 0xE8));
        p.fillRect(desktop.rect(), sky);
        p.drawPixmap(under.geometry().topLeft() - wnd->pos(), under.grab());
        p.drawPixmap(0, 0, wnd->grab());
        p.end();
        return desktop;
    }
    QString dir;
};

TEST_F(ScreenShareDisplayTest, ClicksPassThroughWhileSharingExceptOnTheControls) {
    Beneath under;
    under.setGeometry(100, 120, 500, 400);
    under.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&under));
    auto* wnd = new ScreenShareSelectWnd(nullptr);
    QPointer<ScreenShareSelectWnd> guard(wnd);
    wnd->setShareRegion(QRect(QPoint(50, 80), QPoint(1009, 699)));
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    EXPECT_TRUE(composed(wnd, under).save(dir + QStringLiteral("/screenshare-selecting.png")));

    // Before the start the window takes every click, over the region too. The display hands this process its
    // input in order: by the time the stop click below has closed the window, this one has long come, and
    // the window beneath has had one press only, the one while sharing.
    ASSERT_TRUE(XTestPointer::click(300, 300));
    EXPECT_EQ(under.presses, 0);

    wnd->OnClickStartShare();
    ASSERT_TRUE(XTestPointer::moveTo(300, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd->isMouseTransparent(); }, SkyvaneTest::kWaitMs))
        << "the poll lets the mouse through";
    ASSERT_TRUE(XTestPointer::click(300, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return under.presses == 1; }, SkyvaneTest::kWaitMs))
        << "the click reached the window beneath";
    QTest::qWait(100);
    EXPECT_TRUE(composed(wnd, under).save(dir + QStringLiteral("/screenshare-sharing.png")));

    QSignalSpy stopped(wnd, &ScreenShareSelectWnd::signal_stopShare);
    QSignalSpy closed(wnd, &ScreenShareSelectWnd::signal_closed);
    const QPoint stop = wnd->cancelButton()->mapToGlobal(wnd->cancelButton()->rect().center());
    ASSERT_TRUE(XTestPointer::moveTo(stop.x(), stop.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd->isMouseTransparent(); }, SkyvaneTest::kWaitMs))
        << "the stop button takes the mouse";
    ASSERT_TRUE(XTestPointer::click(stop.x(), stop.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_EQ(under.presses, 1) << "the click before the start went to the sharing window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, SkyvaneTest::kWaitMs));
}

TEST_F(ScreenShareDisplayTest, TheChatButtonOpensTheChatAndTheBadgeCountsOnlyWhileItIsClosed) {
    auto* wnd = new ScreenShareSelectWnd(nullptr);
    QPointer<ScreenShareSelectWnd> guard(wnd);
    wnd->show();
    wnd->OnClickStartShare();
    PublicChatView chat(nullptr);
    wnd->SetChatView(&chat);
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 1);
    QTest::mouseClick(wnd->chatButton()->button(), Qt::LeftButton);
    EXPECT_TRUE(chat.isVisible());
    EXPECT_EQ(wnd->unreadChatCount(), 0) << "opening the chat clears the badge";
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 0) << "the chat is open";
    wnd->OnClickChatBtn();
    EXPECT_FALSE(chat.isVisible());
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 1);
    wnd->SetChatView(nullptr);
    wnd->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, SkyvaneTest::kWaitMs));
}

// A full-HD picture of four coloured quarters (red, green / blue, white) in I420.
struct Quarters {
    static constexpr int kW = 1920, kH = 1080;
    Quarters() : y(size_t(kW) * kH), u(size_t(kW / 2) * (kH / 2)), v(u.size()) {
        const unsigned char yuv[4][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) y[size_t(r) * kW + c] = yuv[quarter(c, r)][0];
        for (int r = 0; r < kH / 2; ++r)
            for (int c = 0; c < kW / 2; ++c) {
                u[size_t(r) * (kW / 2) + c] = yuv[quarter(2 * c, 2 * r)][1];
                v[size_t(r) * (kW / 2) + c] = yuv[quarter(2 * c, 2 * r)][2];
            }
    }
    static int quarter(int c, int r) { return (c >= kW / 2 ? 1 : 0) + (r >= kH / 2 ? 2 : 0); }
    void feed(ScreenShareView* view) const {
        const unsigned char* planes[3] = {y.data(), u.data(), v.data()};
        const int strides[3] = {kW, kW / 2, kW / 2};
        view->OnScreenShareData(planes, strides, kW, kH);
    }
    std::vector<unsigned char> y, u, v;
};

TEST_F(ScreenShareDisplayTest, TheViewerShowsTheSharedPictureFittedInTheCanvas) {
    QWidget canvas;
    canvas.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    canvas.setObjectName(QStringLiteral("Backdrop"));
    canvas.setStyleSheet(QStringLiteral("QWidget#Backdrop { background: #1E2A3A; }"));
    canvas.setAttribute(Qt::WA_StyledBackground);
    canvas.setGeometry(60, 60, 1100, 600);
    auto* view = new ScreenShareView(&canvas);
    view->SetDisplayRect(QRect(QPoint(50, 0), QPoint(canvas.width() - 51, canvas.height() - 1)));
    canvas.show();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    const Quarters picture;
    std::thread worker([&] {
        for (int i = 0; i < 10; ++i) {
            picture.feed(view);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->geometry() == QRect(50, 19, 1000, 562); }, SkyvaneTest::kWaitMs))
        << view->geometry().x() << "," << view->geometry().y() << " " << view->width() << "x" << view->height();
    QImage shot;
    // The display draws on its own schedule: wait for the red quarter.
    const QPoint red = view->geometry().topLeft() + QPoint(250, 140);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = canvas.screen()->grabWindow(canvas.winId()).toImage();
            const QColor c = shot.pixelColor(red);
            return c.red() > 180 && c.green() < 80;
        },
        SkyvaneTest::kWaitMs));
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/screenshare-viewer.png")));
    const QPoint centres[4] = {{250, 140}, {750, 140}, {250, 420}, {750, 420}};
    const int rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        const QColor c = shot.pixelColor(view->geometry().topLeft() + centres[i]);
        EXPECT_NEAR(c.red(), rgb[i][0], 30) << "quarter " << i;
        EXPECT_NEAR(c.green(), rgb[i][1], 30) << "quarter " << i;
        EXPECT_NEAR(c.blue(), rgb[i][2], 30) << "quarter " << i;
    }
    // The orange frame of the skin around it, the canvas outside it.
    const QColor frame = shot.pixelColor(view->geometry().left() + 1, view->geometry().center().y());
    EXPECT_EQ(frame, QColor(0xFF, 0x6A, 0x00));
    EXPECT_EQ(shot.pixelColor(20, 300), QColor(0x1E, 0x2A, 0x3A));
}

}  // namespace
