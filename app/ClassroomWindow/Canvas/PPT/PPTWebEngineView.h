#pragma once

#include <QPointer>
#include <QVector>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommandFactory.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTSyncInfo.h"

class QWebChannel;

namespace Lyn {

class CustomWebEngineView;
class PPTScriptCommand;
class PPTWebEngineRecoveryHelper;
class PPTWebEngineSwitcher;

// The slides courseware view: a converted deck played by the deck's own script player in a web view, kept
// in step with the room. For now only what the deck's script commands, recovery and switching call: the
// web view's life, the deck position the page reports, the goto and its sync. The courseware views issue
// completes it (the page's report channel, toolbar, keys, cache and room commands); until then the page's
// reports come in through the on…() calls below.
class PPTWebEngineView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    PPTWebEngineView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~PPTWebEngineView() override;

    CustomWebEngineView* webView() const { return m_webView.data(); }
    QWebChannel* webChannel() const { return m_channel; }
    PPTSyncInfo& syncInfo() { return m_syncInfo; }
    PPTScriptCommandFactory& commandFactory() { return m_factory; }
    PPTWebEngineRecoveryHelper* recoveryHelper() const { return m_recovery; }
    PPTWebEngineSwitcher* switcher() const { return m_switcher; }
    PPTScriptCommand* currentCommand() const { return m_currentCommand.data(); }

    int currentSlide() const { return m_currentSlide; }
    int currentStep() const { return m_currentStep; }
    // The click count the page reported for a slide (from 1); 0 for one it did not report.
    int clickCount(int slide) const;
    bool isPlaying() const { return m_playing; }
    // Whether a move of this view may be sent to the room.
    bool maySync() const;

    void createWebView();
    void destroyWebView();
    void startupWebView();
    void UpdateWebViewState();
    void runGotoCommand(int slide, int step, bool sync);

    void OnBringToFront() override;
    void OnBringToBackground() override;

    // The page's reports: a progress report, the deck information, the deck's loading end, and the
    // start and end of a playing animation.
    void onPageProgress(int slide, int step, bool reportProgress);
    void onDeckInformation(int version, const QVector<int>& clickCounts);
    void onDeckLoadingEnd();
    void onPlayingStarted();
    void onPlayingEnded();

signals:
    void signal_pptLoadingEnd();

public slots:
    void onScriptCommandFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<CustomWebEngineView> m_webView;
    QWebChannel* m_channel;
    PPTSyncInfo m_syncInfo;
    PPTScriptCommandFactory m_factory;
    PPTWebEngineRecoveryHelper* m_recovery;
    PPTWebEngineSwitcher* m_switcher;
    QPointer<PPTScriptCommand> m_currentCommand;
    int m_currentSlide = 0;
    int m_currentStep = 0;
    QVector<int> m_clickCounts;
    bool m_playing = false;
};

}  // namespace Lyn
