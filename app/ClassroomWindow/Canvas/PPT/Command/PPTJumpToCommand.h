#pragma once

#include <QString>

#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"

namespace Lyn {

// A jump to a given (slide, step); finished when the page reports exactly that position.
class PPTJumpToCommand : public PPTScriptCommand {
    Q_OBJECT
public:
    PPTJumpToCommand(int slide, int step, PPTWebEngineView* view);

    void run(QWebEngineView* webView) override;
    void setProgress(int slide, int step, bool reportProgress) override;

    int slide() const { return m_slide; }
    int step() const { return m_step; }
    // The page's call: the step first, then the slide.
    QString script() const;

private:
    int m_slide;
    int m_step;
};

}  // namespace Lyn
