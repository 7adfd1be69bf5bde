// The nick-name rule and dialog, the organisation switch, the activity listener and the window
// scaling, offscreen.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Common/ui/PComboBox.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/MainWindowScalingSupport.h"
#include "MainWindow/TokenKeeper/AppStatusListener.h"
#include "MainWindow/TokenKeeper/AppStatusListenerMac.h"
#include "MainWindow/TokenKeeper/AppStatusListenerWin.h"
#include "MainWindow/UserSetting/NickNameValidator.h"
#include "MainWindow/UserSetting/NickSettingDialog.h"
#include "MainWindow/UserSetting/PChangeOrgDlg.h"
#include "MainWindow/UserSetting/PChangeOrgWidget.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace {

// One row of the nick-name table. The label is printed with a failed check, which is how the loop
// in ValidatorTable tells which row broke, and passes is the expected answer for both validate and
// validateName.
struct NameCase {
    const char* label;
    QString name;
    bool passes;
};

QString repeat(const QString& unit, int count) { return unit.repeated(count); }

// Built from its code point, so the value doesn't depend on how the source file is encoded. It
// lies between U+4E00 and U+9FA5, the two ideographs at the edges that the table accepts.
const QString kIdeograph = QString(QChar(0x738B));  // 王

// The length rows fit a budget of 12 in which a letter costs 1 and an ideograph 2: six ideographs
// make 12 and pass, seven make 14 and fail, four with four letters make 12 and pass, five with
// three letters make 13 and fail. The later rows are all short, so they fail for the kind of
// character and not for length. The last four pin both edges of the ideograph range, with U+9FA6
// one past its end.
std::vector<NameCase> nameCases() {
    return {
        {"twelve letters", repeat(QStringLiteral("a"), 12), true},
        {"thirteen letters", repeat(QStringLiteral("a"), 13), false},
        {"six ideographs", repeat(kIdeograph, 6), true},
        {"seven ideographs", repeat(kIdeograph, 7), false},
        {"four ideographs and four letters", repeat(kIdeograph, 4) + QStringLiteral("abCD"), true},
        {"five ideographs and three letters", repeat(kIdeograph, 5) + QStringLiteral("abc"), false},
        {"a digit", QStringLiteral("abc1"), false},
        {"a blank inside", QStringLiteral("ab c"), false},
        {"a leading blank", QStringLiteral(" abc"), false},
        {"a trailing blank", QStringLiteral("abc "), false},
        {"an underscore", QStringLiteral("ab_c"), false},
        {"a full-width letter", QString(QChar(0xFF41)), false},
        {"an accented letter", QStringLiteral("caf") + QChar(0x00E9), false},
        {"U+3400", QString(QChar(0x3400)), false},
        {"U+9FA6", QString(QChar(0x9FA6)), false},
        {"U+4E00", QString(QChar(0x4E00)), true},
        {"U+9FA5", QString(QChar(0x9FA5)), true},
    };
}

// The skin is set up once for the suite, before any dialog is built. PLoginManager is a singleton
// that outlives each test, so TearDown resets it; otherwise the organisations set by one test
// would still be there in the next.
class ShellDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void TearDown() override { PLoginManager::getInstance()->resetInfo(); }

    // Feeds the organisations in as the JSON that updateOrgInfo takes, then sets the current id.
    // The id need not be in the list: the tests also pass 99, which matches no entry, and -1 with
    // an empty list.
    static void setOrgs(const QList<QPair<int, QString>>& orgs, int current) {
        QJsonArray list;
        for (const auto& org : orgs) list.append(QJsonObject{{"org_id", org.first}, {"org_name", org.second}});
        PLoginManager::getInstance()->updateOrgInfo(QJsonDocument(QJsonObject{{"org_list", list}}).toJson());
        PLoginManager::getInstance()->updateDefaultOrgInfo(current);
    }
};

// A refused name has to come back as Invalid, not Intermediate, because a line edit undoes only
// edits that are Invalid. validate takes the text by reference and could rewrite it, so a copy is
// passed and compared with the original afterwards.
TEST_F(ShellDialogsTest, ValidatorTable) {
    for (const NameCase& c : nameCases()) {
        QString text = c.name;
        int pos = 0;
        Lyn::NickNameValidator validator;
        EXPECT_EQ(validator.validate(text, pos), c.passes ? QValidator::Acceptable : QValidator::Invalid) << c.label;
        EXPECT_EQ(text, c.name) << c.label;
        EXPECT_EQ(Lyn::NickNameValidator::validateName(c.name, false), c.passes) << c.label;
    }
}

// With false an empty name fails outright; with true it goes through the rule, which accepts it.
// validate accepts it as well, and must: a line edit would otherwise refuse to delete the last
// character.
TEST_F(ShellDialogsTest, EmptyNameFailsUnlessTheFlagAsksToRunTheRule) {
    EXPECT_FALSE(Lyn::NickNameValidator::validateName(QString(), false));
    EXPECT_TRUE(Lyn::NickNameValidator::validateName(QString(), true));
    QString empty;
    int pos = 0;
    EXPECT_EQ(Lyn::NickNameValidator().validate(empty, pos), QValidator::Acceptable);
}

// Each key is judged on its own, so the digit and the blank are dropped while the letters around
// them stay. Of the ten letters typed next only eight fit, since 4 + 8 = 12, and the m and n are
// refused.
TEST_F(ShellDialogsTest, ValidatorOnALineEditRefusesTheEditThatBreaksTheRule) {
    QLineEdit edit;
    Lyn::NickNameValidator validator;
    edit.setValidator(&validator);
    QTest::keyClicks(&edit, QStringLiteral("ab1c d"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
    QTest::keyClicks(&edit, QStringLiteral("efghijklmn"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefghijkl"));
}

// The dialog is made on the heap because it deletes itself after closing. The QPointer turns null
// when that happens, which is what the last line waits for.
TEST_F(ShellDialogsTest, NickDialogOkWithAValidNameEmitsOnceAndCloses) {
    QWidget parent;
    parent.resize(1060, 680);
    parent.show();
    QPointer<Lyn::NickSettingDialog> dialog = new Lyn::NickSettingDialog(&parent);
    EXPECT_EQ(dialog->size(), QSize(300, 196));
    dialog->setNickName(QStringLiteral("Wang"));
    // The preset name is selected, so the first key typed replaces it.
    EXPECT_EQ(dialog->lineEdit()->selectedText(), QStringLiteral("Wang"));
    dialog->show();
    QSignalSpy ok(dialog.data(), &Lyn::NickSettingDialog::ok);
    dialog->lineEdit()->setText(QStringLiteral("Li") + kIdeograph);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral("Li") + kIdeograph);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, SkyvaneTest::kWaitMs));
}

// A refused name must leave the dialog open with its text untouched, so the user can correct it.
// No ok signal may come from any of the three clicks.
TEST_F(ShellDialogsTest, NickDialogOkWithAnInvalidNameToastsAndStays) {
    QWidget parent;
    parent.resize(1060, 680);
    parent.show();
    QPointer<Lyn::NickSettingDialog> dialog = new Lyn::NickSettingDialog(&parent);
    dialog->show();
    QSignalSpy ok(dialog.data(), &Lyn::NickSettingDialog::ok);
    for (const QString& text : {QString(), QStringLiteral("abc1"), QStringLiteral(" ab")}) {
        // setText keeps a text even when a validator calls it Invalid, unlike typing, so these
        // names do reach the OK click. The empty one is refused here although the validator
        // accepts it during editing.
        dialog->lineEdit()->setText(text);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ok.count(), 0);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->lineEdit()->text(), QStringLiteral(" ab"));
    // Three refused clicks may leave more than one toast. Children are listed in the order they
    // were added, so the last is the newest.
    const auto toasts = dialog->window()->findChildren<Lyn::ToastWidget*>();
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last()->label()->text(), Lyn::Locale::Text("IDS_INPUT_VALID_NICKNAME"));
    delete dialog.data();
}

// Id 22 is the second of three, hence index 1. Choosing index 2 must then emit 33, which shows
// that the signal carries the organisation's id and not its row.
TEST_F(ShellDialogsTest, OrgDialogSelectsTheCurrentOrganisationAndOkGivesItsId) {
    setOrgs({{11, QStringLiteral("A")}, {22, QStringLiteral("B")}, {33, QStringLiteral("C")}}, 22);
    QWidget mainWindow;
    mainWindow.resize(1060, 680);
    mainWindow.show();
    QPointer<PChangeOrgDlg> dialog = new PChangeOrgDlg(&mainWindow);
    PComboBox* box = dialog->form()->orgBox();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->itemData(2, PChangeOrgWidget::kOrgIdRole).toInt(), 33);
    EXPECT_EQ(box->objectName(), QStringLiteral("PComboBox"));
    EXPECT_EQ(box->view()->objectName(), QStringLiteral("comboBoxListView"));
    EXPECT_EQ(dialog->form()->okButton()->objectName(), QStringLiteral("CommonBtn1"));
    EXPECT_EQ(dialog->form()->cancelButton()->objectName(), QStringLiteral("CommonBtn2"));
    // Placed anywhere first, shown 40 pixels above the parent's centre.
    dialog->move(3, 4);
    dialog->show();
    // Integer division makes this (380, 208) inside the parent: 760 / 2 is 380, and 497 / 2 is
    // 248, less 40. The earlier move to (3, 4) shows that showing the dialog is what places it.
    EXPECT_EQ(dialog->pos(), mainWindow.mapToGlobal(QPoint((1060 - 300) / 2, (680 - 183) / 2 - 40)));
    QSignalSpy ok(dialog.data(), &PChangeOrgDlg::sigOK);
    box->setCurrentIndex(2);
    QTest::mouseClick(dialog->form()->okButton(), Qt::LeftButton);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toInt(), 33);
    // Closed means deleted: nothing refers to it any more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, SkyvaneTest::kWaitMs));
}

// Id 99 is in neither row, so the box falls back to index 0. Cancel closes and deletes the dialog
// just as OK does, only without the signal.
TEST_F(ShellDialogsTest, OrgDialogWithoutAMatchShowsTheFirstAndCancelEmitsNothing) {
    setOrgs({{11, QStringLiteral("A")}, {22, QStringLiteral("B")}}, 99);
    QWidget mainWindow;
    mainWindow.resize(1060, 680);
    mainWindow.show();
    QPointer<PChangeOrgDlg> dialog = new PChangeOrgDlg(&mainWindow);
    dialog->show();
    EXPECT_EQ(dialog->form()->orgBox()->currentIndex(), 0);
    QSignalSpy ok(dialog.data(), &PChangeOrgDlg::sigOK);
    QTest::mouseClick(dialog->form()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ok.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, SkyvaneTest::kWaitMs));
}

TEST_F(ShellDialogsTest, OrgDialogWithAnEmptyListHasOkOff) {
    setOrgs({}, -1);
    QWidget mainWindow;
    mainWindow.resize(1060, 680);
    mainWindow.show();
    auto* dialog = new PChangeOrgDlg(&mainWindow);
    dialog->show();
    EXPECT_EQ(dialog->form()->orgBox()->count(), 0);
    EXPECT_FALSE(dialog->form()->okButton()->isEnabled());
    QSignalSpy ok(dialog, &PChangeOrgDlg::sigOK);
    // click() does nothing on a disabled button, so the dialog stays open and the test has to
    // delete it itself.
    dialog->form()->okButton()->click();
    EXPECT_EQ(ok.count(), 0);
    delete dialog;
}

// The clock is a lambda reading now by reference and onTimeout is called by hand, so minutes pass
// without waiting. A gap of exactly 180 seconds is not reported, 181 is. The following tick, 2
// seconds later, is measured from the one before it, so the same gap is not reported twice.
TEST_F(ShellDialogsTest, ActivityListenerReportsAGapOfMoreThanThreeMinutesOnce) {
    QObject owner;
    Lyn::AppStatusListener* base = Lyn::AppStatusListener::createListener(&owner);
    // setClock and onTimeout are reached through the derived type, so the factory has to return
    // that type here; the assertion stops the test before a null pointer is used.
    auto* listener = qobject_cast<Lyn::AppStatusListenerMac*>(base);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->parent(), &owner);
    quint32 now = 1700000000;
    listener->setClock([&] { return now; });
    QSignalSpy resumed(listener, &Lyn::AppStatusListener::systemResume);
    listener->onTimeout();  // the first tick only takes the time
    now += 2;
    listener->onTimeout();
    now += 180;
    listener->onTimeout();
    EXPECT_EQ(resumed.count(), 0);
    now += 181;
    listener->onTimeout();
    EXPECT_EQ(resumed.count(), 1);
    now += 2;
    listener->onTimeout();
    EXPECT_EQ(resumed.count(), 1);
    // A clock set backwards counts as a long gap.
    now -= 10;
    // In quint32 arithmetic a step back of 10 seconds wraps to 4294967286, far above 180.
    listener->onTimeout();
    EXPECT_EQ(resumed.count(), 2);
}

TEST_F(ShellDialogsTest, NativeListenerPassesEveryMessageOnAndNeverReports) {
    QObject owner;
    Lyn::AppStatusListenerWin listener(&owner);
    QSignalSpy resumed(&listener, &Lyn::AppStatusListener::systemResume);
    long result = 0;
    // Returning false from a native event filter lets Qt go on handling the message; true would
    // swallow it.
    EXPECT_FALSE(listener.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), nullptr, &result));
    EXPECT_EQ(resumed.count(), 0);
}

// The switch is stored and read back, but sizes, pixels and the factor come out the same in both
// positions.
TEST_F(ShellDialogsTest, ScalingIsTheIdentityWhateverTheSwitch) {
    for (bool enabled : {false, true}) {
        Lyn::MainWindowScalingSupport::setScalingEnabled(enabled);
        EXPECT_EQ(Lyn::MainWindowScalingSupport::scalingEnabled(), enabled);
        EXPECT_EQ(Lyn::MainWindowScalingSupport::mainWindowSize(), QSize(1060, 680));
        EXPECT_EQ(Lyn::MainWindowScalingSupport::realPixelTo(540), 540);
        EXPECT_EQ(Lyn::MainWindowScalingSupport::heightBoundedToMainWindow(900), 900);
        EXPECT_EQ(Lyn::MainWindowScalingSupport::realSizeToStanard(QSize(7, 9)), QSize(7, 9));
        EXPECT_FLOAT_EQ(Lyn::MainWindowScalingSupport::scalingFactor(), 1.0f);
        EXPECT_FALSE(Lyn::MainWindowScalingSupport::checkScaledWindowSizeValidity());
    }
    // The switch is static and outlives this test, so it is put back to off for those that follow.
    Lyn::MainWindowScalingSupport::setScalingEnabled(false);
}

}  // namespace
