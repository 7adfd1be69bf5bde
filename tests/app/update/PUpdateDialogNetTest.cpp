// The update dialog fetching packages from the loopback service (offscreen, the opener scripted), and
// start-up's update step around the check and the dialog.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Common/core/PPathManager.h"
#include "Common/network/PDownloadObject.h"
#include "Common/network/PDownloadSettings.h"
#include "EngineTestSupport.h"
#include "NetTestEnvironment.h"
#include "StartupUpdate.h"
#include "StaticFileEndpoint.h"
#include "TempHome.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "UpdateService.h"
#include "UpdateTestSupport.h"
#include "ui_PUpdateDialog.h"
#include "update/PUpdateDialog.h"

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::StaticFileEndpoint;
using SkyvaneTest::waitUntil;
using UpdateTest::offer;
using UpdateTest::ScriptedOpener;

namespace {

// 2.5 MiB: three chunks, the last one short.
QByteArray packageBytes(int seed = 0) {
    // The size matters to other tests: 2621440 is also the fileSize in the download states written
    // by hand further down, so the two must be changed together.
    QByteArray bytes(2621440, '\0');
    // Each byte depends on its index and the seed, and the i / 977 term shifts the pattern so that
    // it doesn't simply repeat. Seeds 0 and 5 give files of equal size that differ at every byte:
    // index 0 holds 0 for the one and 35 for the other. A package put together from both is
    // therefore noticed when it is compared. The largest product, about 81 million, fits an int.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 977) % 253);
    return bytes;
}

QString sha256(const QByteArray& bytes) {
    // Gives 64 lower-case hex digits, the form in which the offers carry a digest.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Asked of the path manager at each call and not kept, so it follows the cache root in force at
// that moment.
QString updateFolder() { return PPathManager::getInstance()->getCacheRootPath() + QStringLiteral("/update"); }

// Gives each test an empty update folder and one package on the loopback service, whose bytes,
// digest and local path are known. Both the tests that make the dialog themselves and those of
// start-up's step build on it.
class UpdateNetFixture : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        NetTest::SetUp();
        // A package or download state left by an earlier test would be found by the next dialog,
        // which could then finish without a GET or resume. Tests that loop over cases empty the
        // folder again for the same reason.
        QDir(updateFolder()).removeRecursively();
        content = packageBytes();
        file = std::make_unique<StaticFileEndpoint>(service(), "/files/v_1.4.0.7.deb");
        file->setContent(content);
        // The same date stands in the download states that WithoutADigestTheInstallerIsLeftToCheck
        // writes, so those states agree with the file served here. Change both together.
        file->setLastModified("Sun, 20 Dec 2026 10:00:00 GMT");
    }
    // Requests still being answered and the engine's own work run out before the base is torn
    // down, so nothing of one test goes on into the next.
    void TearDown() override {
        EXPECT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
        EXPECT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
        NetTest::TearDown();
    }
    QString target() const { return updateFolder() + QStringLiteral("/v_1.4.0.7.deb"); }

    // The bytes being served, and so also the source of the right digest and the measure for what
    // arrives on disk.
    QByteArray content;
    // Made anew for each test. Its statuses, counts and throttle stay as set within a test, so a
    // loop over cases has to put them back itself.
    std::unique_ptr<StaticFileEndpoint> file;
};

// The dialog and the spy are made by each test and only lent to run, so the test can still look at
// both after the end.
class PUpdateDialogNetTest : public UpdateNetFixture {
protected:
    // Shows the dialog for the offer, presses "update now" and waits until it ends (closed, or the
    // failure page).
    void run(PUpdateDialog& dialog, QSignalSpy& finished) {
        dialog.show();
        QTest::mouseClick(dialog.form().btn_update_ok, Qt::LeftButton);
        // Two conditions are needed, since the failure page sends no signal until the user leaves
        // it. A failed assertion here returns from run only and the calling test goes on, which is
        // why callers check the count or the page again.
        ASSERT_TRUE(waitUntil(
            [&] { return finished.count() > 0 || dialog.currentPage() == PUpdateDialog::PAGE_RESULT; }));
        // Lets events that are already queued arrive, so a second end signal would be seen by the
        // caller's count.
        QCoreApplication::processEvents();
    }
};

// The whole way of an update that succeeds: fetched, found to match its digest, given to the
// opener, and the dialog closed with true.
TEST_F(PUpdateDialogNetTest, DownloadsChecksAndHandsThePackageOverOnce) {
    ScriptedOpener opener;
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), sha256(content)));
    // Connected before run, because the signal is sent while run waits.
    QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
    QList<int> percents;
    // valueChanged comes only when the value really changes, so the list holds the steps without
    // repeats and without the starting 0.
    QObject::connect(dialog.form().progressBar, &QProgressBar::valueChanged, [&percents](int v) { percents << v; });
    run(dialog, finished);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(dialog.successful());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls().at(0), QUrl::fromLocalFile(target()));
    EXPECT_EQ(dialog.form().progressBar->value(), 100);
    EXPECT_EQ(dialog.form().label_process->text(), QStringLiteral("100%"));
    EXPECT_FALSE(percents.isEmpty());
    // The chunks of a download may report in any order, yet the bar must not step back: 40, 60, 55
    // would fail here.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(SkyvaneTest::readFile(target()), content);
    // The settings file and the temp file are the downloader's state for resuming. Once the
    // package is complete both must be gone, leaving only the package.
    EXPECT_FALSE(QFile::exists(PDownloadSettings::getSettingsFile(target())));
    EXPECT_FALSE(QFile::exists(PDownloadSettings::getTempFile(target())));
    // No late signal: a report comes only through the download object, and it is gone with every
    // request of it.
    ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
    ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
    ASSERT_TRUE(waitUntil([&] {
        // Objects given to deleteLater go only when their DeferredDelete event is delivered, which
        // processEvents by itself may not do. The events are therefore sent by hand on each turn
        // of the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.findChildren<PDownloadObject*>().isEmpty();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(opener.urls().size(), 1);
}

// Joins the real check to the dialog: the offer is not built by the test but comes from the local
// update service through PUpdateManger, digest included.
TEST_F(PUpdateDialogNetTest, APackageOfTheLocalServiceIsFetchedAndVerified) {
    // Declared before the service that is given its path, so the folder is removed only after the
    // service is gone.
    QTemporaryDir work;
    SkyvaneServers::UpdateService update(service());
    update.install();
    QString why;
    ASSERT_TRUE(update.offer(QStringLiteral("1.3.0.12"), false, work.path(), &why)) << why.toStdString();
    // The spy has to be in place before the request, or an early answer would go uncounted and the
    // wait would run to its limit.
    QSignalSpy checked(PUpdateManger::getInstance(), &PUpdateManger::sigRequestUpdateInfoFinished);
    PUpdateManger::getInstance()->requestUpdateInfo();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(checked));
    const PUpdateManger::UpdateInfo info = PUpdateManger::getInstance()->getUpdateInfo();
    ASSERT_TRUE(info.needUpdate());

    ScriptedOpener opener;
    PUpdateDialog dialog(info);
    QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
    run(dialog, finished);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    ASSERT_EQ(opener.urls().size(), 1);
    const QString path = opener.urls().at(0).toLocalFile();
    EXPECT_EQ(path, updateFolder() + QStringLiteral("/v_1.3.0.12.deb"));
    // Compared with the digest the service states for its own package, since content is not what
    // was served here.
    EXPECT_EQ(sha256(SkyvaneTest::readFile(path)).toLatin1(), update.packageSha256());
}

// Runs through failures before, during and after the transfer. All end on the same page with the
// same text; they differ in what stays in the update folder.
TEST_F(PUpdateDialogNetTest, FailedOrUnverifiedDownloadsEndOnTheFailurePage) {
    struct Case {
        const char* name;
        std::function<void(StaticFileEndpoint&)> arrange;
        QString digest;
        // Compared for equality below, so a state that remains where none should is noticed as
        // well as one that is missing.
        bool stateRemains;  // a failed request keeps what was fetched, for a later attempt
    };
    const QString good = sha256(content);
    // A HEAD that fails leaves no state, while a GET that fails leaves the settings file. In the
    // three digest rows the transfer itself can succeed and the check refuses the result. The last
    // of them gives 63 of the 64 digits, so a digest that is merely a prefix of the right one must
    // not pass.
    const QList<Case> cases = {
        {"HEAD 404", [](StaticFileEndpoint& f) { f.setHeadStatus(404); }, good, false},
        {"GET 404", [](StaticFileEndpoint& f) { f.setGetStatus(404); }, good, true},
        {"wrong digest", [](StaticFileEndpoint&) {}, sha256("another package"), false},
        {"digest not hex", [](StaticFileEndpoint&) {}, QStringLiteral("not-a-digest"), false},
        {"digest too short", [](StaticFileEndpoint&) {}, good.left(63), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(updateFolder()).removeRecursively();
        // One endpoint serves all rows. A 404 left over from the first two would end the digest
        // rows before their check and they would pass for the wrong reason.
        file->setHeadStatus(200);
        file->setGetStatus(0);
        c.arrange(*file);
        ScriptedOpener opener;
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), c.digest));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        run(dialog, finished);
        EXPECT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_RESULT);
        // Reaching the failure page is not yet the end: the signal waits until the user leaves the
        // page, which the click on btn_finished does below.
        EXPECT_EQ(finished.count(), 0);
        EXPECT_FALSE(dialog.successful());
        EXPECT_TRUE(opener.urls().isEmpty());
        EXPECT_EQ(dialog.form().label_result_tooltip->text(), QStringLiteral("升级失败，请退出重试"));
        // A package that failed its check is gone with its state: nothing resumes or opens it later.
        EXPECT_FALSE(QFile::exists(target()));
        EXPECT_EQ(QFile::exists(PDownloadSettings::getSettingsFile(target())), c.stateRemains);
        QTest::mouseClick(dialog.form().btn_finished, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        // The next row empties the folder and changes the statuses, so no request of this row may
        // still be running.
        ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
        ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
    }
}

// The download and the check succeed here and only the opener says no. That counts as not
// successful, but the package is kept, unlike one that fails its check.
TEST_F(PUpdateDialogNetTest, ARefusedHandOverShowsWhereThePackageIsAndHowToInstallIt) {
    ScriptedOpener opener(false);
    PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), sha256(content)));
    QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
    run(dialog, finished);
    EXPECT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_RESULT);
    // One attempt only: a refusal is not tried again.
    EXPECT_EQ(opener.urls().size(), 1);
    EXPECT_FALSE(dialog.successful());
    EXPECT_EQ(finished.count(), 0);
    // The plain quotes fit as long as the test's path holds no single quote. Such a path would be
    // escaped, as TheInstallCommandQuotesThePathForTheShell shows.
    EXPECT_EQ(dialog.form().label_result_tooltip->text(),
              QStringLiteral("无法打开安装包，请在终端中执行以下命令安装：\nsudo apt install '%1'").arg(target()));
    // The verified package stays for the user to install.
    EXPECT_EQ(SkyvaneTest::readFile(target()), content);
    // Escape on the failure page ends the dialog just as its exit button does, with one signal
    // carrying false.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

// A file of the right size at the target saves the transfer but not the check. The HEAD is still
// made, and the digest then decides between handing the file over and removing it.
TEST_F(PUpdateDialogNetTest, APackageCompleteFromAnEarlierRunIsCheckedWithoutAGet) {
    for (bool genuine : {true, false}) {
        SCOPED_TRACE(genuine ? "the same package" : "another file of the same size");
        QDir(updateFolder()).removeRecursively();
        QDir().mkpath(updateFolder());
        // packageBytes(5) has the same length as the served package but other bytes, so size alone
        // cannot tell them apart.
        ASSERT_TRUE(SkyvaneTest::writeFile(target(), genuine ? content : packageBytes(5)));
        // The counts add up over requests, and the exact numbers below are meant for this round
        // alone.
        file->resetCounts();
        ScriptedOpener opener;
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), sha256(content)));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        run(dialog, finished);
        EXPECT_EQ(file->headCount(), 1);
        EXPECT_EQ(file->getCount(), 0);
        if (genuine) {
            ASSERT_EQ(finished.count(), 1);
            EXPECT_TRUE(finished.at(0).at(0).toBool());
            EXPECT_EQ(opener.urls().size(), 1);
        } else {
            EXPECT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_RESULT);
            EXPECT_TRUE(opener.urls().isEmpty());
            // Were the wrong file kept, its size would stop each later attempt from fetching the
            // package again.
            EXPECT_FALSE(QFile::exists(target()));
        }
        ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
    }
}

// Without a digest the installer is left to check the package. Nothing the update folder holds (left there
// by anything) is handed over as it is, since nothing can be checked against: neither a file of the right
// size, nor the data of a download state, whether the state says it is complete (as a download leaves it
// just before its end) or that all but its last chunk were fetched. The package is fetched from its first
// byte.
TEST_F(PUpdateDialogNetTest, WithoutADigestTheInstallerIsLeftToCheck) {
    // The @ByteArray(...) form is how QSettings writes a byte array into an ini file.
    const QByteArray date = "timestamp=\"@ByteArray(Sun, 20 Dec 2026 10:00:00 GMT)\"\n";
    // downloadSize equals fileSize and no range is left. PDownloadSettings does not count such a
    // state as valid for resuming, hence the false in its row.
    const QByteArray finishedState =
        "[General]\nchunkSize=1048576\ndownloadSize=2621440\nfileSize=2621440\nrangData=\n" + date;
    // Two chunks: 1 MiB, and the last one of 1.5 MiB still to come.
    const QByteArray lastChunkMissing =
        "[General]\nchunkSize=1048576\ndownloadSize=1048576\nfileSize=2621440\nrangData=\"1,1\"\n" + date;
    const struct {
        const char* name;
        bool package;      // a file of the right size at the target
        QByteArray state;  // a download state beside its data file
        // Checked against PDownloadSettings::isValid before the dialog runs. Without that, a
        // mistake in the text of a state would make it ignored and the row would prove nothing.
        bool resumable;    // one the downloader would take up
    } cases[] = {
        {"nothing in the folder", false, {}, false},
        {"a file of the right size in the folder", true, {}, false},
        {"a finished download state in the folder", false, finishedState, false},
        {"a download state with its last chunk missing", false, lastChunkMissing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(updateFolder()).removeRecursively();
        QDir().mkpath(updateFolder());
        if (c.package) {
            // The planted data has the right size and the wrong bytes, so any use of it shows in
            // the final comparison.
            ASSERT_TRUE(SkyvaneTest::writeFile(target(), packageBytes(5)));
        }
        if (!c.state.isEmpty()) {
            ASSERT_TRUE(SkyvaneTest::writeFile(PDownloadSettings::getTempFile(target()), packageBytes(5)));
            ASSERT_TRUE(SkyvaneTest::writeSettingsFile(PDownloadSettings::getSettingsFile(target()), c.state));
            ASSERT_EQ(PDownloadSettings(target()).isValid(), c.resumable);
        }
        file->resetCounts();
        ScriptedOpener opener;
        // The offer is made without its digest argument, which is the condition this test is
        // about.
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url()));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        run(dialog, finished);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_EQ(opener.urls().size(), 1);
        EXPECT_GT(file->getCount(), 0);
        // Comparing the whole file proves more than the GET count does. Resuming the last state
        // would also make a GET, but would leave 1048576 planted bytes in front of the 1572864
        // fetched ones.
        EXPECT_EQ(SkyvaneTest::readFile(target()), content);
        ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
    }
}

// The digest of a downloaded package is computed away from the GUI thread: the dialog's event loop runs
// on meanwhile, and a close in that time drops the answer.
TEST_F(PUpdateDialogNetTest, ThePackageIsCheckedOffTheGuiThread) {
    // The first round lets the check finish and expects the hand-over; the second closes the
    // dialog just before the answer can arrive.
    for (bool closeMeanwhile : {false, true}) {
        SCOPED_TRACE(closeMeanwhile ? "closed while checked" : "checked");
        QDir(updateFolder()).removeRecursively();
        ScriptedOpener opener;
        PUpdateDialog dialog(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), sha256(content)));
        QSignalSpy finished(&dialog, &PUpdateDialog::sigUpdateFinished);
        // What stood when the downloader's end had been handled by the dialog.
        int handedOverAtTheEnd = -1;
        dialog.show();
        QTest::mouseClick(dialog.form().btn_update_ok, Qt::LeftButton);
        // run is not used here, because the download object has to be caught before events are
        // handled. The click creates it at once, so the handler below is connected before the
        // download can report its end.
        PDownloadObject* download = dialog.findChild<PDownloadObject*>();
        ASSERT_NE(download, nullptr);
        // Connected after the dialog's own handler: runs once it has returned.
        QObject::connect(download, &PDownloadObject::sigStateUpdated, &dialog, [&](int status) {
            if (status != PDownloadObject::STATUS_FINISHED) return;
            // A count of 0 at this moment shows that the dialog's handler returned without having
            // opened the package: the check was still to come.
            handedOverAtTheEnd = opener.urls().size();
            // Pressed inside the handler, before control is back in the event loop, so the answer
            // of the check cannot have been handled yet.
            if (closeMeanwhile) QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        if (!closeMeanwhile) {
            ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
            EXPECT_EQ(handedOverAtTheEnd, 0);
            EXPECT_TRUE(finished.at(0).at(0).toBool());
            EXPECT_EQ(opener.urls().size(), 1);
            continue;
        }
        // The value is -1 until the handler has run, so this waits for the end of the download and
        // not for any hand-over.
        ASSERT_TRUE(waitUntil([&] { return handedOverAtTheEnd >= 0; }));
        EXPECT_EQ(handedOverAtTheEnd, 0);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        // The check's answer, once it is in, changes nothing.
        QThreadPool::globalInstance()->waitForDone();
        // Waiting for the pool ends only the worker's side. An answer posted to this thread still
        // has to be delivered, or the checks below would pass without having met it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(opener.urls().isEmpty());
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(dialog.successful());
    }
}

TEST_F(PUpdateDialogNetTest, EscapeDuringTheDownloadStopsItAndKeepsItResumable) {
    // Slows the service down so the transfer is still under way when Escape is pressed.
    file->setThrottle(65536, 50);
    ScriptedOpener opener;
    // Held by pointer so that the dialog can be destroyed in the middle of the test, before the
    // folder is looked at.
    auto dialog =
        std::make_unique<PUpdateDialog>(offer(QStringLiteral("1.4.0.7"), file->url(), 0, QString(), sha256(content)));
    QSignalSpy finished(dialog.get(), &PUpdateDialog::sigUpdateFinished);
    dialog->show();
    QTest::mouseClick(dialog->form().btn_update_ok, Qt::LeftButton);
    // The HEAD alone would not do: a GET must have come in and still be unanswered for the close
    // to interrupt the transfer.
    ASSERT_TRUE(waitUntil([this] { return file->getCount() > 0 && file->inFlight() > 0; }));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    dialog.reset();
    EXPECT_TRUE(opener.urls().isEmpty());
    // The state has to outlast the dialog, since a later run resumes from it.
    EXPECT_TRUE(QFile::exists(PDownloadSettings::getSettingsFile(target())));
    // TearDown waits until no request is in flight; lifting the throttle keeps that wait short.
    file->setThrottle(0, 0);
}

// --- start-up's update step ----------------------------------------------------------------

class StartupUpdateNetTest : public UpdateNetFixture {
protected:
    // Runs fn on the update dialog once it shows (from inside start-up's nested loop).
    void whenDialogShows(std::function<void(PUpdateDialog*)> fn) {
        // RunStartupUpdate returns only after its dialog has ended, so the test has to act from
        // inside that loop. A timer started beforehand looks for the dialog every 20 ms.
        auto* timer = new QTimer(&m_owner);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, fn] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<PUpdateDialog*>(w);
                if (dialog && dialog->isVisible()) {
                    // Stopped before fn runs: fn may handle events itself, and a running timer
                    // would then call it a second time for the same dialog.
                    timer->stop();
                    fn(dialog);
                    return;
                }
            }
        });
        timer->start();
    }
    // Called before RunStartupUpdate. The reply is copied into the handler, so the caller's object
    // need not live on, and a test calls this again to change the answer for its next run.
    void answer(const QJsonObject& reply) {
        service().on("POST", "/client/upgrade/check",
                     [reply](const ServedRequest&) { return ServedReply::json(reply); });
    }
    // An upgradeType of 1 is a forced update and 0 an optional one. The digest is the right one
    // for content, so a download from this offer passes its check.
    QJsonObject offered(int upgradeType) const {
        return {{"version", "1.4.0.7"},
                {"content", "新增课堂计时器"},
                {"download_url", file->url()},
                {"upgrade_type", upgradeType},
                {"sha256", sha256(content)}};
    }
    // Parent of the timers, so one whose dialog did not show goes with the fixture.
    QObject m_owner;
};

TEST_F(StartupUpdateNetTest, NothingNewerOrAFailedCheckGoesOnToTheLogin) {
    answer({{"version", "1.3.0.11"}});
    EXPECT_FALSE(RunStartupUpdate());
    service().on("POST", "/client/upgrade/check", [](const ServedRequest&) { return ServedReply::json({}, 500); });
    EXPECT_FALSE(RunStartupUpdate());
    // topLevelWidgets lists hidden windows too, so a dialog that was made but not shown would also
    // be found.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<PUpdateDialog*>(w), nullptr);
}

TEST_F(StartupUpdateNetTest, ANotNowGoesOnAndAForcedUpdateShutsDownWhateverTheEnd) {
    ScriptedOpener opener;
    answer(offered(0));
    whenDialogShows([](PUpdateDialog* dialog) { QTest::mouseClick(dialog->form().btn_update_cancel, Qt::LeftButton); });
    EXPECT_FALSE(RunStartupUpdate());

    answer(offered(1));
    whenDialogShows([](PUpdateDialog* dialog) {
        // isHidden tells that the button itself was hidden, whatever the state of its parents.
        EXPECT_TRUE(dialog->form().btn_update_cancel->isHidden());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape gives the same false from the dialog as "not now" does. It is the forced offer that
    // turns it into a shutdown.
    EXPECT_TRUE(RunStartupUpdate());
    EXPECT_TRUE(opener.urls().isEmpty());
}

// The same optional offer is run twice. The opener's answer alone decides: accepted means shut
// down so the installer can work, refused means go on.
TEST_F(StartupUpdateNetTest, AnUpdateHandedToTheInstallerShutsDown) {
    ScriptedOpener opener;
    answer(offered(0));
    whenDialogShows([](PUpdateDialog* dialog) { QTest::mouseClick(dialog->form().btn_update_ok, Qt::LeftButton); });
    EXPECT_TRUE(RunStartupUpdate());
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls().at(0).toLocalFile(), target());

    // The installer refused: the failure page, and the exit button goes on to the login.
    QDir(updateFolder()).removeRecursively();
    // The offer set above is still in force; only the opener changes for the second run.
    opener.setAccept(false);
    whenDialogShows([](PUpdateDialog* dialog) {
        QTest::mouseClick(dialog->form().btn_update_ok, Qt::LeftButton);
        // Puts the wait off until the timer's handler has returned, so it runs from the dialog's
        // event loop. With the dialog as context, the call is dropped if the dialog is gone by
        // then.
        QTimer::singleShot(0, dialog, [dialog] {
            ASSERT_TRUE(waitUntil([dialog] { return dialog->currentPage() == PUpdateDialog::PAGE_RESULT; }));
            QTest::mouseClick(dialog->form().btn_finished, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(RunStartupUpdate());
}

}  // namespace
