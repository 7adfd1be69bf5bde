/*
 * Drives the toast, the title bar, the line edit and the search box with synthetic Qt events and
 * compares geometry, visibility, object names and signal counts with fixed expectations. The skin
 * is applied once before the first test, because size hints, and the widths taken from them,
 * depend on the style sheets in force. The tests build their own widgets, so the skin is the state
 * they share. Timed behaviour is awaited with the SkyvaneTest helpers, after which the timer
 * itself is inspected to show that nothing further is due.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/ToastWidget.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace {

class ToastEditTest : public ::testing::Test {
protected:
    // Needs a running QApplication, since the style sheets are applied to qApp. A second suite may
    // call the same function: a static flag turns repeated calls into no-ops.
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
};

TEST_F(ToastEditTest, ToastIsHintWidePlusTwentyAndCentred) {
    QWidget parent;
    parent.resize(1000, 600);
    parent.show();
    Lyn::ToastWidget toast(&parent, QStringLiteral("网络异常，请稍后重试"), 3000, false);
    // The width is taken from the label because it varies with the font. A hint of 160 gives a
    // toast 180 wide at x = (1000 - 180) / 2 = 410. The fixed y fits (600 - 37) / 2 = 281.5, cut
    // to 281.
    const int width = toast.label()->sizeHint().width() + 20;
    EXPECT_EQ(toast.size(), QSize(width, 37));
    EXPECT_EQ(toast.pos(), QPoint((1000 - width) / 2, 281));
    EXPECT_EQ(toast.objectName(), QStringLiteral("ToastWidget"));
    EXPECT_EQ(toast.label()->objectName(), QStringLiteral("ToastWidgetLabel"));
    EXPECT_FALSE(toast.isVisible());
    EXPECT_TRUE(toast.displayTimer()->isActive());
    EXPECT_EQ(toast.displayTimer()->interval(), 3000);
    const QPoint before = toast.pos();
    // A new text changes the width but must leave the position alone, so a toast whose text
    // changes is no longer centred.
    toast.SetText(QStringLiteral("一段更长的提示文字，不再居中显示"));
    EXPECT_EQ(toast.pos(), before);
    EXPECT_EQ(toast.width(), toast.label()->sizeHint().width() + 20);
}

TEST_F(ToastEditTest, ToastWiderThanItsParentStartsAtTheLeftEdge) {
    QWidget parent;
    parent.resize(60, 20);
    Lyn::ToastWidget toast(&parent, QStringLiteral("这是一段比父窗口宽得多的提示文字"), 3000, false);
    // Centring a toast 37 high in a parent 20 high would give a negative y, and the long text a
    // negative x; both are expected to stop at 0.
    EXPECT_EQ(toast.pos(), QPoint(0, 0));
}

TEST_F(ToastEditTest, DisplayedToastsHideAndDeleteThemselves) {
    QWidget parent;
    parent.resize(1000, 600);
    parent.show();
    // The toast deletes itself, so it is held by a QPointer, which turns null when the object is
    // destroyed.
    QPointer<Lyn::ToastWidget> toast = Lyn::ToastWidget::Display2(&parent, QStringLiteral("已复制"), 60, 10);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->y(), 60);
    EXPECT_EQ(toast->x(), (1000 - toast->width()) / 2);
    // Hiding is not enough to end this wait; the object has to be gone.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return toast.isNull(); }));
    EXPECT_EQ(Lyn::ToastWidget::Display(nullptr, QStringLiteral("x"), 10), nullptr);
}

TEST_F(ToastEditTest, KeptToastIsHiddenOnceNotAtEveryLaterTick) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    // This toast lives on the stack and is used again after its timer has fired, so it must hide
    // without deleting itself.
    Lyn::ToastWidget toast(&parent, QStringLiteral("提示"), 10, false);
    toast.show();
    EXPECT_TRUE(toast.displayTimer()->isSingleShot());
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return toast.isHidden(); }));
    toast.show();
    // No later tick is on its way to hide it again.
    EXPECT_FALSE(toast.displayTimer()->isActive());
    // Delivers whatever is already queued; a hide still pending from the first timeout would show
    // up in the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(toast.isVisible());
}

TEST_F(ToastEditTest, TitleLabelIsCentredOnResize) {
    Lyn::CommonTitleBar bar;
    bar.show();
    EXPECT_EQ(bar.objectName(), QStringLiteral("CommonTitleBar"));
    EXPECT_EQ(bar.height(), 40);
    // The label gets its size before the bar is resized, as the resize does the centring. (430 -
    // 57) / 2 is 186.5 and 187 is expected, so the half goes up here, while the toast's goes down;
    // (40 - 20) / 2 gives 10.
    bar.titleLabel()->resize(57, 20);
    bar.resize(430, 40);
    EXPECT_EQ(bar.titleLabel()->pos(), QPoint(187, 10));
    bar.SetTitle(QStringLiteral("新建文件夹"));
    EXPECT_EQ(bar.titleLabel()->size(), bar.titleLabel()->sizeHint());
    bar.SetTitleObjectName(QStringLiteral("OtherTitle"));
    EXPECT_EQ(bar.titleLabel()->objectName(), QStringLiteral("OtherTitle"));
}

TEST_F(ToastEditTest, LineEditRefusesInputMethodsWhenAsked) {
    Lyn::CustomLineEdit blocked(true);
    Lyn::CustomLineEdit open;
    // An ordinary QLineEdit supplies the expected answers, so the test holds whatever the base
    // class returns on this platform.
    QLineEdit plain;
    EXPECT_FALSE(blocked.inputMethodQuery(Qt::ImEnabled).toBool());
    // toBool() is also false for an invalid QVariant; this comparison demands a real false.
    EXPECT_EQ(blocked.inputMethodQuery(Qt::ImEnabled), QVariant(false));
    EXPECT_EQ(open.inputMethodQuery(Qt::ImEnabled), plain.inputMethodQuery(Qt::ImEnabled));
    // Blocking covers ImEnabled alone: this other query must still give the base class's answer.
    EXPECT_EQ(blocked.inputMethodQuery(Qt::ImMaximumTextLength), plain.inputMethodQuery(Qt::ImMaximumTextLength));
    EXPECT_FALSE(blocked.testAttribute(Qt::WA_MacShowFocusRect));
    QSignalSpy released(&open, &Lyn::CustomLineEdit::signal_mouseReleaseEvent);
    UiTest::release(&open, QPoint(1, 1));
    EXPECT_EQ(released.count(), 1);
}

TEST_F(ToastEditTest, DebouncedEditsAreReportedOnceAfterThePause) {
    Lyn::CustomEditBox box;
    // The interval is also the mark by which the box's timer is found below, so both numbers must
    // stay equal.
    box.setDelayTimerInterval(150);
    QSignalSpy edited(&box, &Lyn::CustomEditBox::signal_textEdited);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(edited.count(), 0);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(edited));
    // No second report is on its way: the pause's timer has stopped.
    QTimer* pause = nullptr;
    // Restricting the search to direct children keeps timers that belong to the inner line edit
    // out of it.
    for (QTimer* timer : box.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == 150) pause = timer;
    }
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isActive());
    QCoreApplication::processEvents();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("abc"));
}

TEST_F(ToastEditTest, WithoutDelayEveryEditIsReported) {
    Lyn::CustomEditBox box;
    QSignalSpy edited(&box, &Lyn::CustomEditBox::signal_textEdited);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("ab"));
    ASSERT_EQ(edited.count(), 2);
    // Each report carries the whole text so far, not just the key that was typed.
    EXPECT_EQ(edited.at(1).at(0).toString(), QStringLiteral("ab"));
}

TEST_F(ToastEditTest, ClearButtonReportsAtOnceAndCodeChangesReportNothing) {
    Lyn::CustomEditBox box;
    box.setDelayTimerInterval(300);
    QSignalSpy edited(&box, &Lyn::CustomEditBox::signal_textEdited);
    EXPECT_EQ(box.lineEdit()->placeholderText(), QStringLiteral("搜索姓名"));
    box.SetCurrText(QStringLiteral("x"));
    // The box is never shown, so isVisible() would be false for all its children; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_FALSE(box.clearButton()->isHidden());
    EXPECT_EQ(edited.count(), 0);
    box.clearButton()->click();
    // No event loop runs between the click and this check, so the report cannot have waited for
    // the 300 ms pause.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QString());
    EXPECT_TRUE(box.clearButton()->isHidden());
    box.setEasyMode();
    EXPECT_EQ(box.lineEdit()->objectName(), QStringLiteral("CustomEditBoxLineEditNoPaddingLeft"));
    EXPECT_TRUE(box.searchButton()->isHidden());
    box.SetCurrText(QStringLiteral("y"));
    EXPECT_FALSE(box.clearButton()->isHidden());
}

TEST_F(ToastEditTest, ButtonsArePlacedFromTheEdges) {
    Lyn::CustomEditBox box;
    box.resize(200, 30);
    box.SetCurrText(QStringLiteral("x"));
    EXPECT_EQ(box.searchButton()->pos(), QPoint(10, 9));
    EXPECT_EQ(box.clearButton()->pos(), QPoint(174, 7));
    // The go button is shown before the text changes. The clear button then stands at 147 instead
    // of 174, 27 pixels further left, and leaves the right edge to the go button.
    box.goButton()->show();
    box.SetCurrText(QStringLiteral("xy"));
    EXPECT_EQ(box.goButton()->pos(), QPoint(170, 5));
    EXPECT_EQ(box.clearButton()->pos(), QPoint(147, 7));
}

TEST_F(ToastEditTest, EnterPolicyDecidesWhetherTheDialogSeesReturn) {
    // QDialog clicks its default button when a Return reaches it unhandled, so the click count
    // shows whether the box let the key through.
    for (bool enterEnabled : {true, false}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new Lyn::CustomEditBox(&dialog);
        auto* button = new QPushButton(&dialog);
        layout->addWidget(box);
        layout->addWidget(button);
        button->setDefault(true);
        box->setEnterKeyEnabled(enterEnabled);
        box->setRegExpValidator(QStringLiteral("[ \\t]*\\d{7}[ \\t]*"));
        QSignalSpy search(box, &Lyn::CustomEditBox::signal_search);
        QSignalSpy enter(box, &Lyn::CustomEditBox::enterKeyPressed);
        QSignalSpy clicked(button, &QPushButton::clicked);
        dialog.show();
        // Seven digits satisfy the expression set above, so the validator has no reason to hold
        // Return back.
        box->SetCurrText(QStringLiteral("1234567"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // The search is reported under both policies; just enterKeyPressed and the dialog's click
        // depend on the setting.
        EXPECT_EQ(search.count(), 1);
        EXPECT_EQ(enter.count(), enterEnabled ? 1 : 0);
        EXPECT_EQ(clicked.count(), enterEnabled ? 1 : 0);
    }
}

TEST_F(ToastEditTest, FocusSwitchesTheStateProperty) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new Lyn::CustomEditBox(&window);
    auto* other = new QPushButton(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    QSignalSpy in(box, &Lyn::CustomEditBox::focusIn);
    QSignalSpy out(box, &Lyn::CustomEditBox::focusOut);
    // The focus events are sent straight to the inner line edit, so the result does not depend on
    // the platform really activating the window.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(box->lineEdit(), &focusIn);
    EXPECT_EQ(box->lineEdit()->property("state").toString(), QStringLiteral("active"));
    EXPECT_EQ(in.count(), 1);
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(box->lineEdit(), &focusOut);
    EXPECT_EQ(box->lineEdit()->property("state").toString(), QStringLiteral("normal"));
    EXPECT_EQ(out.count(), 1);
}

}  // namespace
