#pragma once

#include <QObject>

class QWebEngineView;

namespace Lyn {

class PPTWebEngineView;

// One move through a slide deck: it runs one script call in the deck's page, then watches the page's
// progress reports and finishes once the page has arrived. A child of the deck's view, which deletes it
// after it finished; nothing times it out.
class PPTScriptCommand : public QObject {
    Q_OBJECT
public:
    explicit PPTScriptCommand(PPTWebEngineView* view);

    virtual void run(QWebEngineView* webView) = 0;
    // Every progress report of the page. Here: finished on the first report the page marks as one.
    virtual void setProgress(int slide, int step, bool reportProgress);

    void setNeedSync(bool needSync) { m_needSync = needSync; }
    bool needSync() const { return m_needSync; }

signals:
    void finished();

private:
    bool m_needSync = true;  // the position reached goes to the room when the command finishes
};

}  // namespace Lyn
