// The edit rows of the login pages: the phone formatter (display and cursor after every key), the
// known-number writer, Enter, the code edit and the fetch-code countdown.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "Common/ui/RORirode.h"
#include "LoginTestSupport.h"
#include "PLogin/PLoginEdit.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"
#include "TestWait.h"

using LoginTest::localeText;

namespace {

// The login skin is set up once per suite, before the first test; the widgets themselves are built
// inside each test, so no test sees the text or focus another one left behind.
class LoginEditRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoginTest::setUpLoginSkin(); }
};

// One user action on the phone edit and what the row shows after it.
struct Step {
    // The kind decides which of the next two fields is read: Type and Paste use text, Cursor uses
    // pos, Backspace and End use neither. display and cursor are compared after each kind.
    enum Kind { Type, Backspace, End, Cursor, Paste };
    Kind kind;
    QString text;  // Type, Paste
    int pos;       // Cursor
    QString display;
    int cursor;
};

Step type(const char* keys, const char* display, int cursor) {
    return {Step::Type, QString::fromLatin1(keys), 0, QString::fromLatin1(display), cursor};
}
Step backspace(const char* display, int cursor) {
    return {Step::Backspace, {}, 0, QString::fromLatin1(display), cursor};
}
Step end(const char* display, int cursor) { return {Step::End, {}, 0, QString::fromLatin1(display), cursor}; }
// pos serves twice, as the position to set and as the cursor expected afterwards, so the step also
// checks that the row does not move a cursor placed from code.
Step cursorAt(int pos, const char* display) { return {Step::Cursor, {}, pos, QString::fromLatin1(display), pos}; }
Step paste(const char* text, const char* display, int cursor) {
    return {Step::Paste, QString::fromLatin1(text), 0, QString::fromLatin1(display), cursor};
}

// A case is a script for one fresh row. Its steps build on each other, so their order matters and
// a step cannot be taken out alone.
struct FormatterCase {
    const char* name;
    QList<Step> steps;
};

}  // namespace

// Cursor positions count the characters shown, group blanks included, so a full number ends at 13
// and not at 11.
TEST_F(LoginEditRowsTest, ThePhoneFormatterKeepsThreeFourFourGroupsAndTheCursorWhereTheUserTypes) {
    // At the end of a group the cursor stays in front of the new blank: the third digit shows "138
    // ", four characters, with the cursor at 3. The next digit lands behind the blank, so the
    // cursor goes from 3 to 5. The second group does the same from 8 to 10.
    const QList<Step> elevenDigits = {
        type("1", "1", 1),
        type("3", "13", 2),
        type("8", "138 ", 3),
        type("0", "138 0", 5),
        type("0", "138 00", 6),
        type("1", "138 001", 7),
        type("3", "138 0013 ", 8),
        type("8", "138 0013 8", 10),
        type("0", "138 0013 80", 11),
        type("0", "138 0013 800", 12),
        type("0", "138 0013 8000", 13),
        // A twelfth digit does not fit.
        type("1", "138 0013 8000", 13),
    };
    // A Backspace directly behind a group blank deletes no digit: the text stays and the cursor
    // steps over the blank, from 4 to 3. A paste is taken or refused as a whole, so "138 0013"
    // leaves the row empty instead of losing its blank.
    const QList<FormatterCase> cases = {
        {"eleven digits typed one by one", elevenDigits},
        {"backspace right after the trailing blank of three digits",
         {type("138", "138 ", 3), end("138 ", 4), backspace("138 ", 3)}},
        {"backspace on the first group blank of a full number",
         {type("13800138000", "138 0013 8000", 13), cursorAt(4, "138 0013 8000"), backspace("138 0013 8000", 3)}},
        {"eleven bare digits pasted into an empty row", {paste("13800138000", "138 0013 8000", 13)}},
        {"a paste with blanks into an empty row is refused", {paste("138 0013", "", 0)}},
        {"a letter after three digits, a blank and one digit disappears",
         {type("1384", "138 4", 5), type("a", "138 4", 5), type("Z", "138 4", 5)}},
        {"a letter into an empty row or a row of two digits is refused",
         {type("a", "", 0), type("13", "13", 2), type("x", "13", 2)}},
    };
    for (const FormatterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row per case starts with an empty edit and the cursor at 0, which the first
        // expected step of each case counts on.
        PLoginEditWidget row;
        row.setEditType(PLoginEditWidget::PEditPhone);
        QLineEdit* edit = row.getEdit();
        int index = 0;
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::Type:
                    // A step with several keys is compared once, after its last key; the states in
                    // between are covered by the case that types its digits one by one.
                    LoginTest::typeKeys(edit, step.text);
                    break;
                case Step::Backspace:
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    break;
                case Step::End:
                    QTest::keyClick(edit, Qt::Key_End);
                    break;
                case Step::Cursor:
                    // Set directly and not by arrow keys, so the position under test does not
                    // depend on how the edit handles those keys.
                    edit->setCursorPosition(step.pos);
                    break;
                case Step::Paste:
                    LoginTest::paste(edit, step.text);
                    break;
            }
            // A failed comparison does not stop the script, and later steps work on the wrong text
            // then. With several failures in one case, the lowest step number is the one to look
            // at.
            EXPECT_EQ(edit->text(), step.display) << "step " << index;
            EXPECT_EQ(edit->cursorPosition(), step.cursor) << "step " << index;
            ++index;
        }
    }
}

TEST_F(LoginEditRowsTest, TheRowSignalsEveryChangeAndShowsItsClearButtonWhileItHoldsText) {
    PLoginEditWidget row;
    row.setEditType(PLoginEditWidget::PEditPhone);
    // isVisible is false for a child of a hidden parent, so without show the clear button would
    // count as invisible even while the row holds text.
    row.show();
    QSignalSpy changed(&row, &PLoginEditWidget::sigTextChanged);
    EXPECT_FALSE(row.clearButton()->isVisible());
    LoginTest::typeKeys(row.getEdit(), QStringLiteral("138"));
    // last() needs at least one recorded signal, hence the ASSERT. How many signals three keys
    // cause is left open; the text in the last one is what counts.
    ASSERT_FALSE(changed.isEmpty());
    // The last signal carries what the edit shows after the formatter.
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("138 "));
    EXPECT_TRUE(row.clearButton()->isVisible());
    // getText strips the group blanks, so the displayed "138 " comes back as "138".
    EXPECT_EQ(row.getText(), QStringLiteral("138"));
    // Emptied so that the signal read below must come from the click on the clear button and not
    // from the typing.
    changed.clear();
    QTest::mouseClick(row.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(row.getEdit()->text().isEmpty());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toString(), QString());
    EXPECT_FALSE(row.clearButton()->isVisible());
}

// splitAccount both returns the grouped text and writes it into the edit, so each case checks the
// two against the same value.
TEST_F(LoginEditRowsTest, SplitAccountWritesKnownNumbersInGroupsOnlyInAPhoneRow) {
    struct Case {
        const char* argument;
        const char* shown;
    };
    // Unlike typing, the writer adds no trailing blank: "138" stays "138", while three typed
    // digits show "138 ". Blanks in the argument are dropped before grouping, so " 1 38" becomes
    // "138" and a number already grouped comes out unchanged.
    const Case cases[] = {
        {"13800138000", "138 0013 8000"},   {"1380013", "138 0013"}, {"138", "138"}, {"1380", "138 0"},
        {"138 0013 8000", "138 0013 8000"}, {" 1 38", "138"},        {"", ""},
    };
    PLoginEditWidget phone;
    phone.setEditType(PLoginEditWidget::PEditPhone);
    // One row serves all cases, so each argument has to replace the text of the one before; the
    // empty argument at the end has to clear the edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(phone.splitAccount(QString::fromLatin1(c.argument)), QString::fromLatin1(c.shown));
        EXPECT_EQ(phone.getEdit()->text(), QString::fromLatin1(c.shown));
    }
    // The bare digits come back out; a tab is dropped by getAccount and kept by getText.
    phone.setAccount(QStringLiteral("13800138000"));
    EXPECT_EQ(phone.getAccount(), QStringLiteral("13800138000"));
    // Three digits, a tab, four digits, a blank and four digits make 13 characters, which just
    // fits the edit. getAccount returns the 11 digits, getText drops the blank alone and returns
    // 12 characters.
    phone.getEdit()->setText(QStringLiteral("138\t0013 8000"));
    EXPECT_EQ(phone.getAccount(), QStringLiteral("13800138000"));
    EXPECT_EQ(phone.getText(), QStringLiteral("138\t00138000"));

    PLoginEditWidget password;
    password.setEditType(PLoginEditWidget::PEditPassword);
    password.getEdit()->setText(QStringLiteral("kept as it is"));
    // Outside a phone row splitAccount hands its argument back and leaves the edit alone, so
    // calling it on a password row cannot overwrite a typed password.
    EXPECT_EQ(password.splitAccount(QStringLiteral("13800138000")), QStringLiteral("13800138000"));
    EXPECT_EQ(password.getEdit()->text(), QStringLiteral("kept as it is"));
    // Blanks belong to a password, so setText must not trim or group them here.
    EXPECT_EQ(password.setText(QStringLiteral(" a b ")), QStringLiteral(" a b "));
    EXPECT_EQ(password.getEdit()->text(), QStringLiteral(" a b "));
}

TEST_F(LoginEditRowsTest, EditTypesSetPlaceholderEchoLengthValidatorAndTheShowPasswordButton) {
    PLoginEditWidget phone;
    phone.setEditType(PLoginEditWidget::PEditPhone);
    EXPECT_EQ(phone.getEdit()->placeholderText(), localeText("IDS_PLEASE_INPUT_PHONE_NUM"));
    EXPECT_EQ(phone.getEdit()->echoMode(), QLineEdit::Normal);
    // Eleven digits plus the two group blanks; a smaller limit would cut off the end of a full
    // number once it is grouped.
    EXPECT_EQ(phone.getEdit()->maxLength(), 13);
    EXPECT_NE(phone.getEdit()->validator(), nullptr);
    // The row has not been shown, so isVisible would be false for any button in it. isHidden reads
    // the button's own flag and works without a window.
    EXPECT_TRUE(phone.visibleButton()->isHidden());

    PLoginEditWidget password;
    password.setEditType(PLoginEditWidget::PEditPassword);
    EXPECT_EQ(password.getEdit()->placeholderText(), localeText("IDS_PLEASE_INPUT_PASSWORD"));
    EXPECT_EQ(password.getEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password.getEdit()->maxLength(), 32);
    EXPECT_EQ(password.getEdit()->validator(), nullptr);
    EXPECT_FALSE(password.visibleButton()->isHidden());
    EXPECT_EQ(password.visibleButton()->toolTip(), localeText("IDS_DISPLAY_PASSWORD"));
    // A second setEditType does not connect the button twice.
    password.setEditType(PLoginEditWidget::PEditPassword);
    password.show();
    // The first click shows the password and the second hides it again. With the button connected
    // twice, one click would toggle twice and the echo mode would still be Password after the
    // first.
    QTest::mouseClick(password.visibleButton(), Qt::LeftButton);
    EXPECT_EQ(password.getEdit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(password.visibleButton(), Qt::LeftButton);
    EXPECT_EQ(password.getEdit()->echoMode(), QLineEdit::Password);

    PLoginEditWidget newPassword;
    newPassword.setEditType(PLoginEditWidget::PEditNewPassword);
    EXPECT_EQ(newPassword.getEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(newPassword.getEdit()->maxLength(), 32);
    EXPECT_TRUE(newPassword.visibleButton()->isHidden());
    // Another value changes nothing.
    newPassword.setEditType(static_cast<PLoginEditWidget::PEditType>(7));
    EXPECT_EQ(newPassword.getEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginEditRowsTest, TheUnderlineLightsUpOnFocus) {
    QWidget window;
    // The window on the stack owns both edits as their parent and deletes them when the test ends.
    auto* row = new PLoginEditWidget(&window);
    row->setEditType(PLoginEditWidget::PEditPassword);
    auto* other = new QLineEdit(&window);
    other->move(0, 80);
    window.show();
    window.activateWindow();
    // Focus events reach a widget only in an active window, so without this wait the style checks
    // below would test nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, SkyvaneTest::kWaitMs));
    // The expected border goes through the same colour lookup the skin offers, so the test
    // compares with the skin's value and not with the literal colour.
    const QString inactive = QStringLiteral("border: 1px solid %1;").arg(RORirode::getStyleColor("#CCCCCC"));
    const QString active = QStringLiteral("border: 1px solid %1;").arg(RORirode::getStyleColor("#03B5AD"));
    // The window gives its first edit the focus when it becomes active.
    other->setFocus();
    // Focus is with the other edit first, so the change to the active border below must come from
    // the row's own edit receiving it.
    EXPECT_EQ(row->underline()->styleSheet(), inactive);
    row->getEdit()->setFocus();
    EXPECT_EQ(row->underline()->styleSheet(), active);
    other->setFocus();
    EXPECT_EQ(row->underline()->styleSheet(), inactive);
}

TEST_F(LoginEditRowsTest, EnterEmitsEnterKeyPressAndInsertsNothingInEveryEdit) {
    PLoginEditWidget phone;
    phone.setEditType(PLoginEditWidget::PEditPhone);
    PLoginEditWidget password;
    password.setEditType(PLoginEditWidget::PEditPassword);
    PLoginVerifyEditWidget code;
    // The three edits differ in type, limits and filter, but Enter has to act the same way in each
    // of them.
    for (PLoginEdit* edit : {phone.loginEdit(), password.loginEdit(), code.loginEdit()}) {
        QSignalSpy enter(edit, &PLoginEdit::enterKeyPress);
        QSignalSpy edited(edit, &QLineEdit::textEdited);
        // returnPressed stays silent for both keys, so code that waits for Enter has to connect to
        // enterKeyPress.
        QSignalSpy returned(edit, &QLineEdit::returnPressed);
        // Two digits are accepted by all three edits and are too few for a group blank in the
        // phone row.
        LoginTest::typeKeys(edit, QStringLiteral("12"));
        const QString before = edit->text();
        edited.clear();
        // Key_Return is the main key and Key_Enter the one on the keypad; each must emit once,
        // which gives the count of 2.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_EQ(enter.count(), 2);
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(edited.count(), 0);
        EXPECT_EQ(returned.count(), 0);
    }
}

TEST_F(LoginEditRowsTest, TheEditFontGrowsWhileItHoldsText) {
    PLoginEdit edit;
    // Text set from code has to change the style as well, because the pages fill their edits
    // without keys.
    edit.setText(QStringLiteral("1"));
    EXPECT_TRUE(edit.styleSheet().contains(QStringLiteral("font-size: 20px")));
    EXPECT_TRUE(edit.styleSheet().contains(QStringLiteral("#333333")));
    edit.clear();
    EXPECT_TRUE(edit.styleSheet().contains(QStringLiteral("font-size: 14px")));
    EXPECT_TRUE(edit.styleSheet().contains(QStringLiteral("#CCCCCC")));
    // Typed text only: the edit takes no input-method composition.
    EXPECT_FALSE(edit.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(LoginEditRowsTest, TheCodeEditTakesFourDigitsOnly) {
    PLoginVerifyEditWidget code;
    QLineEdit* edit = code.getEdit();
    EXPECT_EQ(edit->placeholderText(), localeText("IDS_PLEASE_INPUT_MESSAGING"));
    // While typing, each bad key is skipped alone: the letter and the blank disappear, 1, 2, 3 and
    // 4 fill the edit, and 5, 6 and 7 find no room.
    LoginTest::typeKeys(edit, QStringLiteral("12a3 4567"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    edit->clear();
    // A paste is not filtered key by key: five digits are refused as a whole, not cut to "1234".
    // The edit was cleared first because a full one would not show that difference.
    LoginTest::paste(edit, QStringLiteral("12345"));
    EXPECT_EQ(edit->text(), QString());
    LoginTest::paste(edit, QStringLiteral("9876"));
    EXPECT_EQ(edit->text(), QStringLiteral("9876"));
}

TEST_F(LoginEditRowsTest, TheCountdownRunsFrom59To0AndThenEnablesTheButton) {
    PLoginVerifyEditWidget code;
    QPushButton* button = code.verifyButton();
    EXPECT_EQ(button->text(), localeText("IDS_FETCH_MSG_CODE"));
    EXPECT_TRUE(button->isEnabled());
    // Sixty steps of 5 ms instead of seconds.
    code.setCountdown(5, PLoginVerifyEditWidget::kCountdownSeconds);
    QSignalSpy fetch(&code, &PLoginVerifyEditWidget::sigFetchMsgCode);
    QTest::mouseClick(button, Qt::LeftButton);
    // The row itself neither counts nor sends.
    EXPECT_EQ(fetch.count(), 1);
    EXPECT_FALSE(code.isCounting());

    QStringList shown;
    // startTimer shows 59 at once, without waiting for the first timeout, so the button is read
    // here before the slot below is connected.
    code.startTimer();
    shown << button->text();
    EXPECT_FALSE(button->isEnabled());
    // Slots run in the order they were connected, so this one reads the button after the row's own
    // slot has updated it. The "enabled:" prefix makes a button that is released too early show up
    // in the list.
    QObject::connect(code.getTimer(), &QTimer::timeout, &code, [&] {
        shown << (button->isEnabled() ? QStringLiteral("enabled:") + button->text() : button->text());
    });
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !code.isCounting(); }));
    QStringList expected;
    // 59 down to 0 gives 60 texts, the first from startTimer and 59 from timeouts. One more
    // timeout enables the button, so the list has 61 entries.
    for (int n = 59; n >= 0; --n) expected << localeText("IDS_REFETCH") + QStringLiteral("(%1)").arg(n);
    expected << QStringLiteral("enabled:") + localeText("IDS_FETCH_MSG_CODE");
    EXPECT_EQ(shown, expected);
    // The count is back at its start value, so the next startTimer runs the full length again.
    EXPECT_EQ(code.remainingSeconds(), 60);
}

TEST_F(LoginEditRowsTest, SetVerifyEnabledWaitsForTheCountdownAndStopTimerEndsItAtOnce) {
    PLoginVerifyEditWidget code;
    // With ten seconds per step no timeout falls into this test, so the button keeps showing 59
    // until stopTimer.
    code.setCountdown(10000, PLoginVerifyEditWidget::kCountdownSeconds);
    code.setVerifyEnabled(false);
    EXPECT_FALSE(code.verifyButton()->isEnabled());
    code.setVerifyEnabled(true);
    EXPECT_TRUE(code.verifyButton()->isEnabled());
    code.startTimer();
    EXPECT_EQ(code.verifyButton()->text(), localeText("IDS_REFETCH") + QStringLiteral("(59)"));
    // While the countdown runs, a request to enable the button does not take effect at once; the
    // button opens when the countdown ends, here through stopTimer.
    code.setVerifyEnabled(true);
    EXPECT_FALSE(code.verifyButton()->isEnabled());
    code.stopTimer();
    EXPECT_TRUE(code.verifyButton()->isEnabled());
    EXPECT_EQ(code.verifyButton()->text(), localeText("IDS_FETCH_MSG_CODE"));
    EXPECT_FALSE(code.isCounting());
    EXPECT_EQ(code.remainingSeconds(), 60);
    // The real step and count stay the defaults.
    PLoginVerifyEditWidget fresh;
    // setCountdown above changed its own row alone: a new one counts 60 steps of 1000 ms, one
    // minute.
    EXPECT_EQ(fresh.getTimer()->interval(), 1000);
    EXPECT_EQ(fresh.remainingSeconds(), 60);
}
