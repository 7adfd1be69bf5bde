// The update dialog without a network: its form, texts, release notes, progress, file name, the
// buttons, Escape, refused addresses and dragging (offscreen, the opener scripted).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHoverEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "Common/DesktopOpener.h"
#include "Common/network/PDownloadObject.h"
#include "TempHome.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "UpdateTestSupport.h"
#include "ui_PUpdateDialog.h"
#include "update/PUpdateDialog.h"

using UpdateTest::offer;
using UpdateTest::ScriptedOpener;

namespace {

// Works in a temporary home and without a service, so these tests cover what the dialog does
// before or without a transfer.
class PUpdateDialogTest : public SkyvaneTest::TempHomeTest {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    // One paragraph of the release notes as the text box holds it. The top margin is kept because
    // blank lines of the notes survive only there.
    struct Block {
        QString text;
        qreal topMargin;
    };
    static QList<Block> blocks(const PUpdateDialog& dialog) {
        QList<Block> out;
        const QTextDocument* doc = dialog.form().textEdit->document();
        // Walks the document block by block until next() gives an invalid block, which marks the
        // end. The heading is therefore the first entry.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            out << Block{block.text(), block.blockFormat().topMargin()};
        }
        return out;
    }
    // Spelled out from the home folder and not asked of the path manager, so a change of the place
    // where packages are kept is noticed here.
    QString updateFolder() const { return home.appDataPath() + QStringLiteral("/cache/update"); }
};

// Fixes the names, sizes and texts the skin and the user depend on. The dialog is not shown, so
// what is hidden is asked with isHidden; isVisible would be false for everything.
TEST_F(PUpdateDialogTest, BuildsTheFormWithItsNamesSizesAndTexts) {
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QStringLiteral("https://127.0.0.1/v.deb")));
    const Ui::PUpdateDialog& ui = dialog.form();
    EXPECT_EQ(dialog.size(), QSize(680, 400));
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Skyvane"));
    EXPECT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_NOTES);
    EXPECT_EQ(ui.stackedWidget->count(), 3);

    // Object names are what style sheet rules select by, and they differ from the member names.
    // Some are shared, such as label_2 for two labels, so a widget is reached through the form and
    // not by a search for its name.
    EXPECT_EQ(ui.textEdit->objectName(), QStringLiteral("textEdit_1"));
    EXPECT_TRUE(ui.textEdit->isReadOnly());
    // With no interaction at all, the text can be neither selected nor followed as a link.
    EXPECT_EQ(ui.textEdit->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_GE(ui.textEdit->minimumWidth(), 400);
    EXPECT_EQ(ui.label_version->objectName(), QStringLiteral("label_1"));
    EXPECT_EQ(ui.label_version->text(), QStringLiteral("V1.4.0"));
    EXPECT_EQ(ui.label_updating->objectName(), QStringLiteral("label_2"));
    EXPECT_EQ(ui.label_updating->text(), QStringLiteral("正在下载安装包"));
    EXPECT_EQ(ui.label_process->objectName(), QStringLiteral("label_2"));
    EXPECT_EQ(ui.label_result_title->objectName(), QStringLiteral("label_3"));
    EXPECT_EQ(ui.label_result_title->text(), QStringLiteral("升级失败!"));
    EXPECT_EQ(ui.label_result_tooltip->objectName(), QStringLiteral("label_1"));
    EXPECT_EQ(ui.label_result_tooltip->text(), QStringLiteral("升级失败，请退出重试"));
    EXPECT_EQ(ui.widget_icon_logo->size(), QSize(80, 80));
    EXPECT_EQ(ui.widget_icon_logo_2->size(), QSize(100, 100));
    EXPECT_EQ(ui.widget_icon_result->size(), QSize(60, 60));
    EXPECT_TRUE(ui.widget_icon_corner->isHidden());
    EXPECT_EQ(ui.widget_top->height(), 125);
    EXPECT_EQ(ui.widget_top_2->height(), 153);
    EXPECT_EQ(ui.progressBar->minimum(), 0);
    EXPECT_EQ(ui.progressBar->maximum(), 100);
    EXPECT_LE(ui.progressBar->maximumHeight(), 3);

    // What is expected of one button. The id is a number of its own for each, while the object
    // name may be shared, as PUButton2 is.
    struct Expect {
        PUButton* button;
        int id;
        QString text;
        QString objectName;
    };
    for (const Expect& e : {Expect{ui.btn_update_ok, 0, QStringLiteral("立即升级"), QStringLiteral("PUButton1")},
                            Expect{ui.btn_update_cancel, 1, QStringLiteral("暂不升级"), QStringLiteral("PUButton2")},
                            Expect{ui.btn_finished, 2, QStringLiteral("退出"), QStringLiteral("PUButton2")}}) {
        EXPECT_EQ(e.button->id().id, e.id);
        EXPECT_EQ(e.button->text(), e.text);
        EXPECT_EQ(e.button->objectName(), e.objectName);
        // The inner label's name is made from the button's, for example PUButton1_QLabel, so
        // renaming a button also changes the name its label is styled by.
        EXPECT_EQ(e.button->label()->objectName(), e.objectName + QStringLiteral("_QLabel"));
        EXPECT_EQ(e.button->size(), QSize(180, 48));
    }
    EXPECT_FALSE(ui.btn_update_cancel->isHidden());
}

// Only type 1 takes the choice away. Type 2 stands for the values other than 1 and keeps the
// button, as type 0 does in the form test.
TEST_F(PUpdateDialogTest, ForcedUpdateHidesTheNotNowButton) {
    PUpdateDialog forced(offer(QStringLiteral("1.4.0.7"), QString(), 1));
    EXPECT_TRUE(forced.form().btn_update_cancel->isHidden());
    EXPECT_FALSE(forced.form().btn_update_ok->isHidden());
    PUpdateDialog optional(offer(QStringLiteral("1.4.0.7"), QString(), 2));
    EXPECT_FALSE(optional.form().btn_update_cancel->isHidden());
}

// Blank lines make no blocks of their own: they give the next line a top margin of 10 instead.
TEST_F(PUpdateDialogTest, ReleaseNotesGiveAHeadingAndOneBlockPerLine) {
    struct Case {
        QString content;
        QStringList texts;
        QList<qreal> margins;
    };
    const QString heading = QStringLiteral("升级内容");
    // In "a\n\n\nb" the two blank lines together give b one margin of 10, not 20. A blank line at
    // the very start counts too, so "first" gets 10 below the heading. Empty notes leave the
    // heading alone.
    const QList<Case> cases = {
        {QStringLiteral("a\n\n\nb"), {heading, "a", "b"}, {0, 0, 10}},
        {QStringLiteral("\nfirst\nsecond"), {heading, "first", "second"}, {0, 10, 0}},
        {QStringLiteral("修复白板\n\n新增计时器"), {heading, "修复白板", "新增计时器"}, {0, 0, 10}},
        {QString(), {heading}, {0}},
        // Markup from the service is shown as it was sent, never interpreted.
        {QStringLiteral("<b>bold</b> & <img src=\"file:///etc/passwd\"> <a href=\"x\">link</a>"),
         {heading, QStringLiteral("<b>bold</b> & <img src=\"file:///etc/passwd\"> <a href=\"x\">link</a>")},
         {0, 0}},
    };
    for (const Case& c : cases) {
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString(), 0, c.content));
        const QList<Block> got = blocks(dialog);
        // Has to stop the test when the counts differ, as the loop below indexes three lists by
        // the same number.
        ASSERT_EQ(got.size(), c.texts.size()) << c.content.toStdString();
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.texts[i]) << c.content.toStdString();
            EXPECT_EQ(got[i].topMargin, c.margins[i]) << c.content.toStdString() << " block " << i;
        }
        // toHtml writes literal markup in escaped form, as &lt;img. An unescaped tag in the output
        // would mean the notes had been read as HTML.
        const QString html = dialog.form().textEdit->toHtml();
        EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<a href"))) << html.toStdString();
    }
}

// The percentage is rounded down, so 199 of 200 gives 99 and 100 is kept for a complete file.
TEST_F(PUpdateDialogTest, ProgressIsAWholePercentOfTheFileSize) {
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString()));
    EXPECT_EQ(dialog.form().progressBar->value(), 0);
    EXPECT_EQ(dialog.form().label_process->text(), QStringLiteral("0%"));
    struct Case {
        qulonglong complete, fileSize;
        int percent;
    };
    // A file size of 0, as when the size is not yet known, gives 0 and no division. 300 of 200 is
    // held at 100. The last case goes beyond 32 bits: 5000000000 of 10000000000 must still give
    // 50. The cases share one dialog, so 0 of 200 after 100 also shows that the bar follows a
    // lower value.
    for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{50, 200, 25}, Case{300, 200, 100}, Case{0, 200, 0},
                          Case{199, 200, 99}, Case{200, 200, 100}, Case{5000000000ULL, 10000000000ULL, 50}}) {
        dialog.onProcessUpdated(c.complete, c.fileSize);
        EXPECT_EQ(dialog.form().progressBar->value(), c.percent) << c.complete << "/" << c.fileSize;
        EXPECT_EQ(dialog.form().label_process->text(), QStringLiteral("%1%").arg(c.percent));
    }
}

// The version comes from the service and becomes part of a file name, so it must not be able to
// choose the folder.
TEST_F(PUpdateDialogTest, PackageIsNamedAfterTheVersionInsideTheUpdateFolder) {
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString()));
    EXPECT_EQ(dialog.getSaveFilePath(), updateFolder() + QStringLiteral("/v_1.4.0.7.deb"));
    // The folder exists once the path has been asked for, so a download can write there at once.
    EXPECT_TRUE(QFileInfo(updateFolder()).isDir());
    for (const QString& version : {QStringLiteral("../../../etc/1.4"), QStringLiteral("1.4/../../x"),
                                   QStringLiteral("..\\..\\1.4"), QStringLiteral("/tmp/1.4")}) {
        PUpdateDialog hostile(offer(version, QString()));
        const QFileInfo file(hostile.getSaveFilePath());
        // Only the folder and the two ends of the name are fixed. How separators inside a version
        // are replaced is left open.
        EXPECT_EQ(file.absolutePath(), updateFolder()) << version.toStdString();
        EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("v_"))) << version.toStdString();
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".deb"))) << version.toStdString();
    }
}

// Leaving the dialog without updating reports false exactly once, whichever way it is done.
TEST_F(PUpdateDialogTest, NotNowAndEscapeEndWithOneSignal) {
    ScriptedOpener opener;
    {
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString()));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, SkyvaneTest::kWaitMs));
        QTest::mouseClick(dialog.form().btn_update_cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.successful());
    }
    // Escape also closes a forced update, where "not now" is hidden. The dialog does not keep the
    // user in; shutting down afterwards is start-up's part.
    for (bool forced : {false, true}) {
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString(), forced ? 1 : 0));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, SkyvaneTest::kWaitMs));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_EQ(finished.count(), 1) << forced;
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(opener.urls().isEmpty());
}

// Only an https address with a host is taken up. The list has an empty one, other schemes, https
// without a host, a bare file name, and HTTP in capitals, as a scheme is not sensitive to case.
TEST_F(PUpdateDialogTest, RefusedAddressesShowTheFailurePageAtOnce) {
    ScriptedOpener opener;
    for (const QString& url :
         {QString(), QStringLiteral("http://127.0.0.1:9/v_1.4.0.7.deb"),
          QStringLiteral("ftp://127.0.0.1/v_1.4.0.7.deb"), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("https://"), QStringLiteral("v_1.4.0.7.deb"), QStringLiteral("HTTP://127.0.0.1/v.deb")}) {
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), url));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        dialog.show();
        QTest::mouseClick(dialog.form().btn_update_ok, Qt::LeftButton);
        // Checked without waiting: the page must be there as soon as the click returns.
        EXPECT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_RESULT) << url.toStdString();
        // No download object was made, so the address was refused before any request could start.
        EXPECT_TRUE(dialog.findChildren<PDownloadObject*>().isEmpty()) << url.toStdString();
        EXPECT_EQ(finished.count(), 0);
        EXPECT_FALSE(dialog.successful());
        // The exit button ends it, once.
        QTest::mouseClick(dialog.form().btn_finished, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1) << url.toStdString();
    }
    EXPECT_TRUE(opener.urls().isEmpty());
    // A refused address leaves no trace on disk either. A folder that does not exist gives an
    // empty list as well.
    EXPECT_TRUE(QDir(updateFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PUpdateDialogTest, PressAndHoverMovesDragTheDialog) {
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), QString()));
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, SkyvaneTest::kWaitMs));
    // Read after the show, since the window may not stand exactly where move asked for it. The
    // later positions are measured from here.
    const QPoint start = dialog.pos();
    // Sends the hover event straight to the dialog, with a position inside it, so the test does
    // not depend on where the real cursor is.
    const auto hover = [&dialog](const QPoint& at) {
        QHoverEvent event(QEvent::HoverMove, QPointF(at), QPointF(at));
        QApplication::sendEvent(&dialog, &event);
    };
    // Without a press a hover move does nothing.
    hover(QPoint(60, 50));
    EXPECT_EQ(dialog.pos(), start);
    UiTest::press(&dialog, QPoint(20, 10));
    hover(QPoint(50, 30));
    // The dialog moves by the distance from the press point: (50, 30) less (20, 10) is (30, 20).
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    // The cursor is back at the press point of the moved dialog; a further move goes on from there.
    hover(QPoint(10, 15));
    // The press point is still (20, 10), so (10, 15) moves the dialog by (-10, 5), from (30, 20)
    // to (20, 25) off its start.
    EXPECT_EQ(dialog.pos(), start + QPoint(20, 25));
    UiTest::release(&dialog, QPoint(10, 15));
    hover(QPoint(200, 200));
    // After the release the same kind of move is ignored again.
    EXPECT_EQ(dialog.pos(), start + QPoint(20, 25));
}

// The hint's command is typed into a shell as it is shown: the path stays one word whatever it holds.
TEST_F(PUpdateDialogTest, TheInstallCommandQuotesThePathForTheShell) {
    struct Case {
        const char* name;
        QString path;
        QString command;
    };
    // Inside single quotes a shell leaves blanks, $(...), backquotes and double quotes alone. Only
    // the single quote needs care: the quoted part is closed, an escaped quote is added and a new
    // part is opened, which gives '\''.
    const Case cases[] = {
        {"plain", QStringLiteral("/home/li/.cache/Skyvane/update/v_1.4.0.7.deb"),
         QStringLiteral("sudo apt install '/home/li/.cache/Skyvane/update/v_1.4.0.7.deb'")},
        {"blanks", QStringLiteral("/home/li/My Files/缓存 目录/v_1.deb"),
         QStringLiteral("sudo apt install '/home/li/My Files/缓存 目录/v_1.deb'")},
        {"a quote", QStringLiteral("/home/o'brien/v_1.deb"),
         QStringLiteral("sudo apt install '/home/o'\\''brien/v_1.deb'")},
        {"shell characters", QStringLiteral("/tmp/$(id) `x` \"y\";z/v_1.deb"),
         QStringLiteral("sudo apt install '/tmp/$(id) `x` \"y\";z/v_1.deb'")},
    };
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(sh.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString command = PUpdateDialog::installCommand(c.path);
        EXPECT_EQ(command, c.command);
        // A shell reads the words after "sudo apt install" back as exactly one: the path.
        QProcess shell;
        // Cuts off the command itself, so only the quoted path is passed on and nothing is
        // installed.
        const QString words = command.mid(QStringLiteral("sudo apt install ").size());
        // printf uses its format again for each argument, so every word ends in a bar. Unquoted,
        // "/home/li/My Files" would come back as "/home/li/My|Files|" and fail the comparison.
        shell.start(sh, {QStringLiteral("-c"), QStringLiteral("printf '%s|' ") + words});
        ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(shell));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), c.path + QLatin1Char('|'));
    }
}

TEST(DesktopOpenerTest, HandsExistingFilesOverAsFileUrls) {
    SkyvaneTest::TempHome home;
    // A blank and Chinese characters in the name show that the path survives being turned into a
    // URL.
    const QString file = home.path() + QStringLiteral("/课件 1.deb");
    ASSERT_TRUE(SkyvaneTest::writeFile(file, "x"));
    ScriptedOpener opener;
    EXPECT_TRUE(Lyn::DesktopOpener::openFile(file));
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls().at(0), QUrl::fromLocalFile(file));
    EXPECT_TRUE(opener.urls().at(0).isLocalFile());

    // Nothing that is not an existing file reaches the desktop.
    for (const QString& path : {QString(), home.path(), home.path() + QStringLiteral("/missing.deb")}) {
        EXPECT_FALSE(Lyn::DesktopOpener::openFile(path)) << path.toStdString();
    }
    EXPECT_EQ(opener.urls().size(), 1);

    opener.setAccept(false);
    EXPECT_FALSE(Lyn::DesktopOpener::openFile(file));
    // Here the opener was asked, hence the count of 2, and its refusal came back as false. The
    // count tells this apart from a path that was refused beforehand.
    EXPECT_EQ(opener.urls().size(), 2);
}

}  // namespace
