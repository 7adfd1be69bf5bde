/*
 * Drives the frameless base dialog and the shadow, mask, message and input dialogs as live
 * widgets: it sends mouse and key events, moves the pointer, and then compares geometry, flags,
 * signals and rendered pixels. Where a test puts a parent and its child on the stack, the parent
 * is declared first, so the child is destroyed first and the parent does not try to delete a stack
 * object. Children made with new are left to their Qt parent. The skin, the pointer position and
 * the static full-screen hook outlast a single test. A small window class defined here supplies
 * the full-screen signals, which is why the moc output is included at the end.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <functional>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/ui/CustomMsgBox.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/MaskLayerDlg.h"
#include "Common/ui/MaskLayerWidget.h"
#include "Common/ui/MovableFramelessDlg.h"
#include "Common/ui/ShadowDlg.h"
#include "Common/ui/ShadowView.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace UiTest {
// Stand-in for the class window: the shadow dialog reaches it only through its hook.
class ClassroomWindow : public Lyn::MovableFramelessDlg {
    Q_OBJECT
public:
    using MovableFramelessDlg::MovableFramelessDlg;
signals:
    // The two signals carry no arguments; the hook installed in
    // ShadowDialogStaysAboveFullScreenClassroom joins them to the enter and restore callbacks it
    // is handed.
    void signal_enterFullScreen();
    void signal_restoreNormalWindow();
};
}  // namespace UiTest

namespace {

using Lyn::MovableFramelessDlg;

class Dialog : public MovableFramelessDlg {
public:
    using MovableFramelessDlg::keyPressEvent;
    using MovableFramelessDlg::MovableFramelessDlg;
};

class DialogsTest : public ::testing::Test {
protected:
    // googletest runs this once before the first test of the suite, not before each one, so the
    // tests below share the one skin.
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
};

// The strip is bounded by the press's y: 40 still starts a drag, 41 does not. The right button
// never starts one, and with SetMovable(false) even a press well inside the strip is swallowed
// without a drag.
TEST_F(DialogsTest, DragStartsOnlyInTheTitleStrip) {
    MovableFramelessDlg dialog;
    EXPECT_EQ(dialog.windowFlags(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    dialog.setGeometry(100, 100, 300, 200);
    EXPECT_TRUE(UiTest::press(&dialog, QPoint(10, 41)));  // swallowed: below the strip
    EXPECT_FALSE(dialog.IsMouseDown());
    EXPECT_FALSE(UiTest::press(&dialog, QPoint(10, 40), Qt::RightButton));  // reaches the base handler
    EXPECT_FALSE(dialog.IsMouseDown());
    UiTest::press(&dialog, QPoint(10, 40));
    ASSERT_TRUE(dialog.IsMouseDown());
    const QPoint start = dialog.pos();
    // The local position stays (0, 0) and does not fit the global one, so the test holds only if
    // dragging works from global positions. The pointer goes (25, -7) from the press point, which
    // takes the window from (100, 100) to (125, 93).
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(dialog.mapToGlobal(QPoint(10, 40)) + QPoint(25, -7)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    EXPECT_EQ(dialog.pos(), start + QPoint(25, -7));
    // The drag ends wherever the button is released; the position given here is not the one the
    // pointer was moved to.
    UiTest::release(&dialog, QPoint(0, 0));
    EXPECT_FALSE(dialog.IsMouseDown());
    dialog.SetMovable(false);
    EXPECT_TRUE(UiTest::press(&dialog, QPoint(10, 10)));
    EXPECT_FALSE(dialog.IsMouseDown());
}

// Buttons, the label that stands in for them and the poll timer exist only when a bit asks for
// them, so a dialog with 0 has no timer running. The close bit alone yields one button, one label
// and an active 200 ms timer.
TEST_F(DialogsTest, TitleButtonsAreCreatedPerBit) {
    MovableFramelessDlg none;
    none.SetDisplayBtns(0);
    EXPECT_TRUE(none.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(none.findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(none.findChild<QTimer*>(), nullptr);

    MovableFramelessDlg closeOnly;
    closeOnly.SetDisplayBtns(MovableFramelessDlg::CloseBtn);
    ASSERT_EQ(closeOnly.findChildren<QPushButton*>().size(), 1);
    EXPECT_NE(closeOnly.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac")), nullptr);
    EXPECT_NE(closeOnly.findChild<QLabel*>(QStringLiteral("CloseBtnMask")), nullptr);
    QTimer* poll = closeOnly.findChild<QTimer*>();
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->interval(), 200);
    EXPECT_TRUE(poll->isActive());
    // Without focus the title button cannot take the keyboard from the dialog's own fields or
    // catch a Space press.
    EXPECT_EQ(closeOnly.findChild<QPushButton*>()->focusPolicy(), Qt::NoFocus);
}

// When a mask carries several bits, one button is changed and the rest are left alone. The order
// of choice is close, full screen, minimise, which is not the numeric order of the bits.
TEST_F(DialogsTest, ButtonSizeAndNameServeTheFirstBitOnly) {
    MovableFramelessDlg dialog;
    dialog.SetDisplayBtns(7);
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"));
    auto* minimise = dialog.findChild<QPushButton*>(QStringLiteral("CommonWndMinBtnMac"));
    auto* full = dialog.findChild<QPushButton*>(QStringLiteral("WndFullScreenBtnMac"));
    // 5 is 1 + 4: the close button (1) wins over the full-screen button (4).
    dialog.SetBtnSize(5, QSize(20, 20));
    EXPECT_EQ(close->size(), QSize(20, 20));
    EXPECT_NE(full->size(), QSize(20, 20));
    // 6 is 2 + 4: here the full-screen button (4) wins over the minimise button (2), although its
    // bit is higher.
    dialog.SetBtnSize(6, QSize(18, 18));
    EXPECT_EQ(full->size(), QSize(18, 18));
    EXPECT_NE(minimise->size(), QSize(18, 18));
    dialog.SetBtnObjectName(2, QStringLiteral("MyMin"));
    EXPECT_EQ(minimise->objectName(), QStringLiteral("MyMin"));
}

TEST_F(DialogsTest, TitleButtonsLineUpOnTheStrip) {
    MovableFramelessDlg dialog;
    dialog.SetDisplayBtns(7);
    // The expected positions need a known width: with 12 pixel buttons and 8 pixel gaps the left
    // edges fall at 15, 15 + 12 + 8 = 35 and 55.
    for (auto* b : dialog.findChildren<QPushButton*>()) b->setFixedSize(12, 12);
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"))->pos(), QPoint(15, 14));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CommonWndMinBtnMac"))->pos(), QPoint(35, 14));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("WndFullScreenBtnMac"))->pos(), QPoint(55, 14));
    // Entering and leaving full screen share one place, since only one of the two is shown at a
    // time.
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("WndLeaveFullScreenBtnMac"))->pos(), QPoint(55, 14));
}

// The hot corner reaches to x = 79 and ends before x = 80, tested at y = 29. Inside it the buttons
// replace the CloseBtnMask label; outside it the label replaces the buttons.
TEST_F(DialogsTest, HoverPollShowsButtonsOnlyOverTheCorner) {
    MovableFramelessDlg dialog;
    dialog.SetDisplayBtns(7);
    dialog.setGeometry(200, 150, 300, 200);
    dialog.show();
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"));
    auto* full = dialog.findChild<QPushButton*>(QStringLiteral("WndFullScreenBtnMac"));
    auto* leave = dialog.findChild<QPushButton*>(QStringLiteral("WndLeaveFullScreenBtnMac"));
    auto* mask = dialog.findChild<QLabel*>(QStringLiteral("CloseBtnMask"));
    EXPECT_TRUE(close->isHidden());
    EXPECT_FALSE(mask->isHidden());
    QCursor::setPos(dialog.mapToGlobal(QPoint(79, 29)));
    // The 200 ms poll picks the pointer up by itself.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return !close->isHidden(); }));
    EXPECT_TRUE(mask->isHidden());
    EXPECT_FALSE(full->isHidden());
    EXPECT_TRUE(leave->isHidden());
    // The window state decides which of the two full-screen buttons the next update shows. The
    // update is called directly from here on, so the checks need not wait for the timer.
    dialog.SetWindowState(MovableFramelessDlg::FullScreen);
    dialog.UpdateTitleButtonsForPointer();
    EXPECT_TRUE(full->isHidden());
    EXPECT_FALSE(leave->isHidden());
    QCursor::setPos(dialog.mapToGlobal(QPoint(80, 29)));
    dialog.UpdateTitleButtonsForPointer();
    EXPECT_TRUE(close->isHidden());
    EXPECT_TRUE(leave->isHidden());
    EXPECT_FALSE(mask->isHidden());
}

TEST_F(DialogsTest, KeyPolicySwallowsReturnSpaceAndEscapeByDefault) {
    struct Case {
        int key;
        bool enter, escape, filtered;
    };
    // Each row gives the key, the two switches and whether FilterKey should hold the key back.
    // Return and Enter follow the first switch and Escape the second; Space is held back even with
    // both on, and an ordinary letter passes.
    const Case cases[] = {
        {Qt::Key_Return, false, false, true}, {Qt::Key_Enter, false, false, true},
        {Qt::Key_Return, true, false, false}, {Qt::Key_Escape, false, false, true},
        {Qt::Key_Escape, false, true, false}, {Qt::Key_Space, true, true, true},
        {Qt::Key_A, false, false, false},
    };
    for (const Case& c : cases) {
        Dialog dialog;
        dialog.SetEnterEnable(c.enter);
        dialog.SetEscapeEnable(c.escape);
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_EQ(dialog.FilterKey(&key), c.filtered) << c.key;
    }
    Dialog dialog;
    auto* button = new QPushButton(&dialog);
    // QDialog clicks its default button on Return and rejects on Escape. The button and the still
    // visible dialog therefore show whether a key got past the filter to the base class.
    button->setDefault(true);
    QSignalSpy clicked(button, &QPushButton::clicked);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 0);
    dialog.SetEnterEnable(true);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
}

// The centre of the parent is (100 + 200, 100 + 150) = (300, 250); a 200 x 100 dialog centred
// there starts at (200, 200). The parent's geometry is enough for this, as the parent itself is
// never shown.
TEST_F(DialogsTest, ShowCentresOverTheParentWindowWithinTheScreen) {
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    MovableFramelessDlg dialog(&parent);
    dialog.resize(200, 100);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(200, 200));
    dialog.hide();
    dialog.move(0, 0);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(200, 200));  // centred again on every show
    dialog.hide();
    const QRect available = parent.screen()->availableGeometry();
    dialog.resize(available.width() + 100, 100);
    dialog.show();
    // A dialog wider than the screen is held by its right edge, so its left edge runs off the
    // screen. QRect::right() is left + width - 1, so with the dialog 100 pixels wider, x is 101
    // less than the left edge of the available area.
    EXPECT_EQ(dialog.x(), available.right() - dialog.width());

    // With no parent there is nothing to centre over, and the geometry set by the caller stays.
    MovableFramelessDlg orphan;
    orphan.setGeometry(33, 44, 100, 100);
    orphan.show();
    EXPECT_EQ(orphan.pos(), QPoint(33, 44));
}

// The closed signal stands for the user pressing the close button. Code that calls close() itself
// gets no signal, so it must not rely on closed for its cleanup.
TEST_F(DialogsTest, CloseButtonEmitsClosedButPlainCloseDoesNot) {
    MovableFramelessDlg dialog;
    dialog.SetDisplayBtns(MovableFramelessDlg::CloseBtn | MovableFramelessDlg::MinimizeBtn);
    QSignalSpy closed(&dialog, &MovableFramelessDlg::closed);
    dialog.show();
    dialog.close();
    EXPECT_EQ(closed.count(), 0);
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"))->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("CommonWndMinBtnMac"))->click();
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMinimized);
}

// A Tool window stays above its parent window, which needs a parent; without one the dialog is an
// ordinary window. The shadow width is 0 by default, so the content frame fills the whole dialog.
TEST_F(DialogsTest, ShadowDialogFloatsAsToolOverItsParent) {
    QWidget parent;
    Lyn::ShadowDlg child(&parent);
    EXPECT_EQ(child.windowType(), Qt::Tool);
    Lyn::ShadowDlg alone;
    EXPECT_EQ(alone.windowType(), Qt::Window);
    alone.resize(200, 120);
    alone.show();
    EXPECT_EQ(alone.shadowWidth(), 0);
    EXPECT_EQ(alone.contentFrame()->geometry(), QRect(0, 0, 200, 120));
}

TEST_F(DialogsTest, ShadowDialogDrawsTheNinePiecesIntoItsBand) {
    // The band is 0 wide by default, so a subclass sets the inherited member to have something to
    // draw. At 100 x 60 with a band of 5, the left piece covers x 0 to 4 and the bottom-right
    // corner starts at (95, 55).
    struct Banded : Lyn::ShadowDlg {
        Banded() { m_shadowWidth = 5; }
    } dialog;
    dialog.resize(100, 60);
    QImage image(dialog.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        dialog.DrawShadow(painter);
    }
    EXPECT_GT(qAlpha(image.pixel(2, 30)), 0);   // left piece
    EXPECT_GT(qAlpha(image.pixel(97, 57)), 0);  // bottom-right corner
    EXPECT_EQ(qAlpha(image.pixel(50, 30)), 0);  // nothing inside the band
}

TEST_F(DialogsTest, ShadowDialogStaysAboveFullScreenClassroom) {
    // The hook gets the window to watch, a context object that ends the connections when it is
    // destroyed, and the two callbacks. It returns false for a window that is not the classroom,
    // and such a dialog is left as it is.
    Lyn::ShadowDlg::connectClassroomFullScreen = [](QWidget* window, QObject* context, std::function<void()> enter,
                                                    std::function<void()> restore) {
        auto* classroom = qobject_cast<UiTest::ClassroomWindow*>(window);
        if (!classroom) return false;
        QObject::connect(classroom, &UiTest::ClassroomWindow::signal_enterFullScreen, context, std::move(enter));
        QObject::connect(classroom, &UiTest::ClassroomWindow::signal_restoreNormalWindow, context, std::move(restore));
        return true;
    };
    UiTest::ClassroomWindow classroom;
    // The dialogs hang on a nested widget, so the cast in the hook succeeds only if they pass the
    // window that contains their parent, not the parent itself.
    auto* inside = new QWidget(&classroom);
    Lyn::ShadowDlg shown(inside);
    // This dialog is never shown, yet it must take the flag as well; being connected cannot depend
    // on having been shown.
    Lyn::ShadowDlg hidden(inside);
    shown.show();
    // Changing the window flags of a Qt widget hides it, so a visible dialog has to be shown again
    // afterwards, while a hidden one must not pop up because of the change.
    emit classroom.signal_enterFullScreen();
    EXPECT_TRUE(shown.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(hidden.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(hidden.isVisible());
    emit classroom.signal_restoreNormalWindow();
    EXPECT_FALSE(shown.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(shown.isVisible());

    MovableFramelessDlg other;
    Lyn::ShadowDlg unrelated(&other);
    EXPECT_FALSE(unrelated.windowFlags() & Qt::WindowStaysOnTopHint);
    // The hook is static and would stay in place for the tests that follow, so it is cleared here.
    Lyn::ShadowDlg::connectClassroomFullScreen = nullptr;
}

TEST_F(DialogsTest, MaskCoversTheParentInsideItsLayoutMarginsAndFollowsItsSize) {
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    // The layout is in place before the dialog is made, because the mask takes its margins into
    // account from the start.
    auto* layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(10, 10, 10, 10);
    auto dialog = std::make_unique<Lyn::MaskLayerDlg>(&parent);
    QPointer<QFrame> mask = dialog->maskFrame();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->objectName(), QStringLiteral("MaskLayerFrame"));
    EXPECT_EQ(mask->parentWidget(), &parent);
    // QRect built from two points includes both. With a 400 x 300 parent and margins of 10, the
    // last covered pixel is (400 - 10 - 1, 300 - 10 - 1) = (389, 289).
    EXPECT_EQ(mask->geometry(), QRect(QPoint(10, 10), QPoint(389, 289)));
    EXPECT_TRUE(mask->isHidden());
    dialog->show();
    EXPECT_FALSE(mask->isHidden());
    // The dialog's mask keeps to the parent's area and ignores a rectangle set from outside,
    // unlike the mask of MaskLayerWidget.
    dialog->SetMaskRect(QRect(0, 0, 5, 5));
    EXPECT_EQ(mask->geometry(), QRect(QPoint(10, 10), QPoint(389, 289)));
    parent.resize(600, 500);  // for example the classroom going full screen
    EXPECT_EQ(mask->geometry(), QRect(QPoint(10, 10), QPoint(589, 489)));
    dialog->hide();
    EXPECT_TRUE(mask->isHidden());
    dialog->show();
    // Once switched off, the dialog no longer touches the mask. A mask already on screen therefore
    // stays there when the dialog hides.
    dialog->SetMaskEnabled(false);
    dialog->hide();
    EXPECT_FALSE(mask->isHidden());
    // The mask is a child of the parent, not of the dialog, so the dialog has to delete it itself;
    // otherwise it would go on covering the parent.
    dialog.reset();
    EXPECT_TRUE(mask.isNull());
}

TEST_F(DialogsTest, MaskMovesWithReparentingAndIsAbsentWithoutParent) {
    QWidget first;
    QWidget second;
    second.resize(321, 123);
    Lyn::MaskLayerDlg dialog(&first);
    dialog.setParent(&second);
    EXPECT_EQ(dialog.maskFrame()->parentWidget(), &second);
    EXPECT_EQ(dialog.maskFrame()->size(), QSize(321, 123));
    // A dialog made without a parent has no mask frame at all, so callers must expect null, and
    // showing and hiding have to work without it.
    Lyn::MaskLayerDlg orphan(nullptr);
    EXPECT_EQ(orphan.maskFrame(), nullptr);
    orphan.show();
    orphan.hide();
}

// A mask taken out of its parent is never shown: it would be a dark window of its own. Given a parent
// again it darkens that one.
TEST_F(DialogsTest, MaskWithoutItsParentIsNeverShown) {
    // Counts visible top-level widgets with the mask's object name. A mask that is still a child
    // of some parent is not top-level and does not count.
    const auto maskWindows = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            count += (w->objectName() == QStringLiteral("MaskLayerFrame") && w->isVisible()) ? 1 : 0;
        }
        return count;
    };
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QWidget other;  // made before the panel, so it outlives it
    other.resize(200, 100);
    other.show();
    Lyn::MaskLayerWidget panel(&parent);
    panel.show();
    ASSERT_TRUE(panel.maskFrame()->isVisible());
    // Qt hides a widget when it is reparented, and a later show() makes the panel a window of its
    // own. The mask must stay hidden through both, and through repeated showing and hiding.
    panel.setParent(nullptr);  // while it shows
    EXPECT_FALSE(panel.maskFrame()->isVisible());
    EXPECT_EQ(maskWindows(), 0);
    panel.show();
    panel.hide();
    panel.show();
    EXPECT_FALSE(panel.maskFrame()->isVisible());
    EXPECT_EQ(maskWindows(), 0);
    panel.hide();

    panel.setParent(&other);
    panel.show();
    EXPECT_TRUE(panel.maskFrame()->isVisible());
    EXPECT_EQ(panel.maskFrame()->parentWidget(), &other);
    EXPECT_EQ(panel.maskFrame()->size(), QSize(200, 100));

    Lyn::MaskLayerDlg dialog(&parent);
    // Losing the parent differs from never having had one: the frame still exists here, as the
    // next checks use it, but it stays hidden.
    dialog.setParent(nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.maskFrame()->isVisible());
    EXPECT_EQ(maskWindows(), 0);
    dialog.hide();
}

TEST_F(DialogsTest, MaskedWidgetPlacesItsMaskWhereAsked) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    Lyn::MaskLayerWidget panel(&parent);
    EXPECT_EQ(panel.maskFrame()->geometry(), QRect(0, 0, 300, 200));
    // The widget's mask starts out over the whole parent and then takes exactly the rectangle it
    // is given, in the parent's coordinates.
    panel.SetMaskRect(QRect(20, 30, 100, 50));
    EXPECT_EQ(panel.maskFrame()->geometry(), QRect(20, 30, 100, 50));
    panel.show();
    EXPECT_FALSE(panel.maskFrame()->isHidden());
    panel.hide();
    EXPECT_TRUE(panel.maskFrame()->isHidden());
}

// There are eight pieces and none for the middle, which the content frame fills. For 100 x 60 and
// a width of 5, the left side is 60 - 2 * 5 = 50 high and starts below its corner, and the
// bottom-right corner lies at (95, 55).
TEST_F(DialogsTest, ShadowPiecesFrameTheView) {
    const QList<Lyn::ShadowView::Piece> pieces = Lyn::ShadowView::shadowPieces(QSize(100, 60), 5);
    ASSERT_EQ(pieces.size(), 8);
    EXPECT_EQ(pieces[0].path, QStringLiteral(":/Image/Common/shadow_left.png"));
    EXPECT_EQ(pieces[0].target, QRect(0, 5, 5, 50));
    EXPECT_EQ(pieces[6].path, QStringLiteral(":/Image/Common/shadow_right_bottom.png"));
    EXPECT_EQ(pieces[6].target.topLeft(), QPoint(95, 55));
    for (const auto& piece : pieces) EXPECT_TRUE(QFile::exists(piece.path)) << piece.path.toStdString();
    Lyn::ShadowView view;
    EXPECT_EQ(view.contentFrame()->objectName(), QStringLiteral("ShadowViewContent"));
    view.resize(100, 60);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawWindowBackground is left out, so the view's background does not fill the transparent
    // image. Only this way can the alpha at (2, 30) show that the shadow is partly see-through.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(Qt::white));
    EXPECT_GT(qAlpha(image.pixel(2, 30)), 0);
    EXPECT_LT(qAlpha(image.pixel(2, 30)), 255);
}

TEST_F(DialogsTest, AroundShadowGrowsByBlurAndDistance) {
    Lyn::CustomAroundShadowEffect effect;
    // The rectangle grows by distance plus blur radius on every side. The defaults are 4 and 10,
    // giving 14: the origin moves to -14 and the size becomes 10 + 2 * 14 = 38.
    EXPECT_EQ(effect.boundingRectFor(QRectF(0, 0, 10, 10)), QRectF(-14, -14, 38, 38));
    // Setting the value by name also checks that the property is declared. For an unknown name Qt
    // would only store a dynamic property, and distance() would keep its old value.
    effect.setProperty("_distance", 0.0);
    EXPECT_EQ(effect.distance(), 0.0);
    EXPECT_EQ(effect.boundingRectFor(QRectF(0, 0, 10, 10)), QRectF(-10, -10, 30, 30));
    effect.setProperty("_blurRadius", 0.0);
    EXPECT_EQ(effect.boundingRectFor(QRectF(0, 0, 10, 10)), QRectF(0, 0, 10, 10));
}

TEST_F(DialogsTest, AroundShadowDrawsBehindTheWidgetOnly) {
    // Renders a white card at (20, 20) to (59, 59) on a white parent, so any darker pixel comes
    // from the shadow. The parent owns the card and the effect, and all of them are gone when the
    // image is returned.
    auto renderWith = [](qreal distance, qreal blur) {
        QWidget parent;
        parent.resize(80, 80);
        parent.setStyleSheet(QStringLiteral("background:#FFFFFF;"));
        auto* card = new QWidget(&parent);
        card->setStyleSheet(QStringLiteral("background:#FFFFFF;"));
        card->setGeometry(20, 20, 40, 40);
        auto* effect = new Lyn::CustomAroundShadowEffect(card);
        effect->setDistance(distance);
        effect->setBlurRadius(blur);
        effect->setColor(QColor(0, 0, 0, 200));
        card->setGraphicsEffect(effect);
        QImage image(parent.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        parent.render(&image);
        return image;
    };
    const QImage plain = renderWith(0, 0);
    EXPECT_EQ(QColor(plain.pixel(18, 40)), QColor(Qt::white));
    // The reach is now 4 + 6 = 10 pixels. (18, 40) is 2 pixels left of the card and darkens, (40,
    // 40) is covered by the card itself, and (2, 2) is out of reach.
    const QImage shadowed = renderWith(4, 6);
    EXPECT_LT(qRed(shadowed.pixel(18, 40)), 250);
    EXPECT_EQ(QColor(shadowed.pixel(40, 40)), QColor(Qt::white));
    EXPECT_EQ(QColor(shadowed.pixel(2, 2)), QColor(Qt::white));
}

TEST_F(DialogsTest, AroundShadowKeptPerSizeLooksTheSameAndIsMadeOncePerSize) {
    QWidget parent;
    parent.resize(90, 90);
    parent.setStyleSheet(QStringLiteral("background:#FFFFFF;"));
    auto* card = new QFrame(&parent);
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(QStringLiteral("QFrame#card { background:#FFFFFF; border-radius:6px; }"));
    card->setGeometry(20, 20, 40, 40);
    auto* text = new QLabel(QStringLiteral("a"), card);
    text->setGeometry(4, 4, 30, 20);
    auto* effect = new Lyn::CustomAroundShadowEffect(card);
    effect->setDistance(3);
    effect->setBlurRadius(8);
    effect->setOffset(QPoint(0, 2));
    effect->setColor(QColor(0, 0, 0, 160));
    card->setGraphicsEffect(effect);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, SkyvaneTest::kWaitMs));
    const auto rendered = [&] {
        QImage image(parent.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        parent.render(&image);
        return image;
    };
    // What the window shows.
    const auto onScreen = [&] {
        // repaint() and the event pass bring the current state to the display before the grab. The
        // format is converted because images of different formats do not compare equal.
        parent.repaint();
        QApplication::processEvents();
        return QGuiApplication::primaryScreen()
            ->grabWindow(parent.winId())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    // Showing the window has already drawn the shadow, so the test compares differences in the
    // counter, not absolute values. Without an outline widget every render draws the shadow anew.
    const int shown = effect->shadowRenders();
    const QImage everyTime = rendered();
    EXPECT_EQ(effect->shadowRenders(), shown + 1);
    // The card ends at y = 59, so row 63 lies outside it but within the reach of distance 3, blur
    // 8 and the downward offset of 2.
    EXPECT_LT(qRed(everyTime.pixel(40, 63)), 250);  // the shadow shows below the card
    EXPECT_EQ(onScreen(), everyTime);

    // From here the shadow is kept for as long as the card's size and the effect's settings stay
    // the same. This is only right for a widget whose outline depends on nothing but its size,
    // since changed content does not renew the shadow.
    effect->setOutlineFollowsSize(card);
    const int before = effect->shadowRenders();
    EXPECT_EQ(onScreen(), everyTime);
    EXPECT_EQ(onScreen(), everyTime);
    EXPECT_EQ(effect->shadowRenders(), before + 1);
    // New content inside the same outline: shown, the kept shadow reused.
    text->setText(QStringLiteral("b"));
    const QImage changed = onScreen();
    EXPECT_EQ(effect->shadowRenders(), before + 1);
    EXPECT_EQ(changed, rendered());
    EXPECT_NE(changed, everyTime);
    // Another size or another look makes it afresh, once.
    const auto makesOnScreen = [&](const std::function<void()>& change) {
        // Returns how many shadows two grabs in a row needed after the change: 1 means the first
        // made it and the second reused it. The count is taken before rendered(), so the offscreen
        // render cannot add to it.
        change();
        const int from = effect->shadowRenders();
        const QImage first = onScreen();
        EXPECT_EQ(onScreen(), first);
        const int made = effect->shadowRenders() - from;
        EXPECT_EQ(first, rendered());
        return made;
    };
    EXPECT_EQ(makesOnScreen([&] { card->resize(50, 30); }), 1);
    EXPECT_EQ(makesOnScreen([&] { effect->setBlurRadius(4); }), 1);
    EXPECT_EQ(makesOnScreen([&] { effect->setColor(QColor(0, 0, 0, 40)); }), 1);
    EXPECT_EQ(makesOnScreen([] {}), 0);
    const QImage lighter = onScreen();
    // Without the outline widget the effect goes back to drawing each time, and the picture must
    // not differ from the kept one.
    effect->setOutlineFollowsSize(nullptr);
    EXPECT_EQ(onScreen(), lighter);
}

TEST_F(DialogsTest, MessageBoxShowsTheButtonsOfItsType) {
    struct Case {
        int type;
        bool confirm, cancel;
    };
    // Type 1 has only the confirm button, type 2 only the cancel button and type 3 both. Both
    // button objects exist for every type, so the unused one is hidden, not null.
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    QWidget parent;
    parent.resize(800, 600);
    for (const Case& c : cases) {
        Lyn::CustomMsgBox box(&parent, QStringLiteral("提示"), c.type);
        box.show();
        EXPECT_EQ(box.size(), QSize(430, 210));
        EXPECT_EQ(box.objectName(), QStringLiteral("CustomMsgBox"));
        EXPECT_EQ(box.confirmButton()->isVisible(), c.confirm) << c.type;
        EXPECT_EQ(box.cancelButton()->isVisible(), c.cancel) << c.type;
        EXPECT_EQ(box.confirmButton()->objectName(), QStringLiteral("CommonBtn1"));
        EXPECT_EQ(box.cancelButton()->objectName(), QStringLiteral("CommonBtn2"));
        EXPECT_EQ(box.confirmButton()->text(), QStringLiteral("确定"));
        EXPECT_EQ(box.cancelButton()->text(), QStringLiteral("取消"));
        EXPECT_EQ(box.contentLabel()->size(), QSize(420, 100));
        const int middle = box.width() / 2;
        // The text sits centred over the buttons, as the buttons sit in the box.
        const QPushButton* shown = c.confirm ? box.confirmButton() : box.cancelButton();
        // With two buttons the middle lies halfway between the left edge of confirm and the right
        // edge of cancel; with one it is that button's own middle. mapTo puts both into the box's
        // coordinates, and the tolerance of 1 absorbs integer halving.
        const int buttonsMiddle = c.type == 3 ? (box.confirmButton()->mapTo(&box, QPoint(0, 0)).x() +
                                                 box.cancelButton()->mapTo(&box, QPoint(box.cancelButton()->width(), 0)).x()) / 2
                                              : shown->mapTo(&box, QPoint(shown->width() / 2, 0)).x();
        EXPECT_NEAR(box.contentLabel()->mapTo(&box, QPoint(box.contentLabel()->width() / 2, 0)).x(), buttonsMiddle, 1)
            << c.type;
        if (c.type == 3) {
            // right() is the last pixel inside the button, so one more is taken off to get the
            // gap: a button ending at pixel 189 and the next starting at 220 are 220 - 189 - 1 =
            // 30 apart.
            EXPECT_EQ(box.cancelButton()->x() - box.confirmButton()->geometry().right() - 1, 30);
        } else {
            QPushButton* only = c.confirm ? box.confirmButton() : box.cancelButton();
            EXPECT_NEAR(only->mapTo(&box, QPoint(only->width() / 2, 0)).x(), middle, 1);
        }
    }
}

// Unlike the plain frameless dialog, the message box lets Return through to its default button,
// while Escape is still swallowed. The last constructor argument makes cancel the default, and
// Return then rejects.
TEST_F(DialogsTest, ReturnAnswersWithTheDefaultButtonAndEscapeLeavesTheBoxOpen) {
    QWidget parent;
    parent.resize(800, 600);
    for (bool defaultCancel : {false, true}) {
        Lyn::CustomMsgBox box(&parent, QStringLiteral("提示"), 3, QString(), QString(), QString(), QString(),
                              defaultCancel);
        QSignalSpy accepted(&box, &QDialog::accepted);
        QSignalSpy rejected(&box, &QDialog::rejected);
        box.show();
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(accepted.count(), defaultCancel ? 0 : 1);
        EXPECT_EQ(rejected.count(), defaultCancel ? 1 : 0);
    }
}

TEST_F(DialogsTest, InformationWithShowRunsTheCallbackAndDeletesTheBox) {
    QWidget parent;
    parent.resize(800, 600);
    int accepted = 0;
    int rejected = 0;
    // The callbacks capture local counters by reference, which works because the click below runs
    // them before this function goes on. Only the confirm text is given, so the cancel button
    // keeps its standard one.
    QPointer<Lyn::CustomMsgBox> box = Lyn::CustomMsgBox::InformationWithShow(
        &parent, QStringLiteral("提示"), QStringLiteral("确定要下课吗？"), [&] { ++accepted; }, [&] { ++rejected; }, 3,
        QStringLiteral("下课"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->contentLabel()->text(), QStringLiteral("确定要下课吗？"));
    EXPECT_EQ(box->confirmButton()->text(), QStringLiteral("下课"));
    EXPECT_EQ(box->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_FALSE(box->maskFrame()->isHidden());
    box->cancelButton()->click();
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(accepted, 0);
    // The box is deleted through a posted event, not inside the click. Sending the deferred
    // deletes by hand replaces the return to the event loop, and only then does the QPointer turn
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    // Both callbacks are empty here. Calling an empty std::function throws, so the box has to
    // check before the call, and it must delete itself all the same.
    QPointer<Lyn::CustomMsgBox> silent =
        Lyn::CustomMsgBox::InformationWithShow(&parent, QString(), QStringLiteral("x"), {}, {}, 1);
    silent->confirmButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(silent.isNull());
}

// The OK button follows the text on every edit, in both directions, and starts disabled because
// the field is empty. The content label is visible only while its title has text, so an empty
// title hides it again.
TEST_F(DialogsTest, InputDialogEnablesOkOnlyForText) {
    QWidget parent;
    parent.resize(800, 600);
    Lyn::CustomInputDlg dialog(&parent);
    EXPECT_EQ(dialog.size(), QSize(420, 200));
    EXPECT_EQ(dialog.lineEdit()->size(), QSize(200, 26));
    EXPECT_EQ(dialog.lineEdit()->maxLength(), 100);
    EXPECT_EQ(dialog.lineEdit()->objectName(), QStringLiteral("CommonEdit"));
    dialog.show();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    QTest::keyClick(dialog.lineEdit(), Qt::Key_A);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    QTest::keyClick(dialog.lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.contentLabel()->isHidden());
    dialog.setContentTitle(QStringLiteral("名称"));
    EXPECT_FALSE(dialog.contentLabel()->isHidden());
    dialog.setContentTitle(QString());
    EXPECT_TRUE(dialog.contentLabel()->isHidden());
    dialog.setContentTip(QStringLiteral("最多 20 个字"));
    EXPECT_FALSE(dialog.tipLabel()->isHidden());
}

TEST_F(DialogsTest, InputDialogReportsOkTextOrCancel) {
    QWidget parent;
    parent.resize(800, 600);
    Lyn::CustomInputDlg dialog(&parent);
    QSignalSpy ok(&dialog, &Lyn::CustomInputDlg::ok);
    QSignalSpy cancel(&dialog, &Lyn::CustomInputDlg::cancel);
    dialog.show();
    // The close button in the title strip counts as cancelling: it emits cancel once and never ok,
    // and it hides the dialog, which can then be shown again.
    dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"))->click();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(ok.count(), 0);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // The spaces around the name must arrive unchanged in the ok signal; whoever receives the text
    // has to trim it if needed.
    UiTest::typeText(dialog.lineEdit(), QStringLiteral(" 新建文件夹 "));
    dialog.okButton()->click();
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral(" 新建文件夹 "));
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    dialog.cancelButton()->click();
    // The count is 2 because the spy also holds the earlier cancel from the title strip's close
    // button; the OK click in between added none.
    EXPECT_EQ(cancel.count(), 2);
}

}  // namespace

#include "DialogsTest.moc"
