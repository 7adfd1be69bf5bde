#pragma once

#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"

namespace Lyn {

// One step back in the deck's own player.
class PPTPrevCommand : public PPTScriptCommand {
    Q_OBJECT
public:
    explicit PPTPrevCommand(PPTWebEngineView* view);

    void run(QWebEngineView* webView) override;

    static const QString kScript;
};

}  // namespace Lyn
