#pragma once

#include <QObject>

namespace Lyn {

class CustomWebEngineView;
class PPTWebEngineView;

// Brings a slide deck back after its page's render process died: the page reloads, and once the deck has
// loaded again the view goes back to the latest known position without telling the room.
class PPTWebEngineRecoveryHelper : public QObject {
    Q_OBJECT
public:
    // How long after the reloaded deck's loading end the position is restored.
    static constexpr int kResyncDelayMs = 300;

    explicit PPTWebEngineRecoveryHelper(PPTWebEngineView* view);

    void connectWebView(CustomWebEngineView* webView);
    bool isRecovering() const { return m_recovering; }
    // Tests shorten the wait; the default is kResyncDelayMs.
    void setResyncDelayMs(int ms) { m_resyncDelayMs = ms; }

public slots:
    void startRecovery();
    void onPPTReloadFinished();

private:
    void sync();

    PPTWebEngineView* m_view;
    bool m_recovering = false;
    int m_resyncDelayMs = kResyncDelayMs;
};

}  // namespace Lyn
