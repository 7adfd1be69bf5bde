#pragma once

#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"

namespace Lyn {

// One step on in the deck's own player.
class PPTNextCommand : public PPTScriptCommand {
    Q_OBJECT
public:
    explicit PPTNextCommand(PPTWebEngineView* view);

    void run(QWebEngineView* webView) override;

    static const QString kScript;
};

}  // namespace Lyn
