/*
 * Turns a wished move into a command object, by comparing the target with the slide, step and
 * click counts the view holds at that moment. Requests for one step back or on are first resolved
 * into a concrete slide and step, and then go the same way as a goto. The player version must be
 * set before, since it decides between jump and single step.
 */
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommandFactory.h"

#include "ClassroomWindow/Canvas/PPT/Command/PPTJumpToCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTNextCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTPrevCommand.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
QString position(int slide, int step) { return QString::number(slide) + QStringLiteral(", step: ") + QString::number(step); }
}  // namespace

PPTScriptCommandFactory::PPTScriptCommandFactory(PPTWebEngineView* view) : m_view(view) {}

PPTScriptCommand* PPTScriptCommandFactory::createGotoCommand(int slide, int step) {
    if (m_version > 0) return new PPTJumpToCommand(slide, step, m_view);
    return createGotoCommandV1(slide, step);
}

PPTScriptCommand* PPTScriptCommandFactory::createGotoCommandV1(int slide, int step) {
    if (m_view->isPlaying()) return new PPTJumpToCommand(slide, step, m_view);
    const int s = m_view->currentSlide();
    const int t = m_view->currentStep();
    // Two targets count as one step on. At slide 3, step 1 the target 3/2 does; at 3/2 with two
    // clicks on slide 3, the target 4/0 does too.
    const bool stepOn = (slide == s && step == t + 1) || (slide == s + 1 && step == 0 && t == m_view->clickCount(s));
    if (stepOn) {
        RUV_LOG_DEBUG(QStringLiteral("SYNC PPTNext, slide: ") + position(slide, step));
        return new PPTNextCommand(m_view);
    }
    // The mirror case: from 3/0, with four clicks on slide 2, the target 2/4 is one step back.
    // Slide 0 is kept out by the test on s - 1.
    const bool stepBack =
        (slide == s && step == t - 1) || (t == 0 && s - 1 >= 1 && slide == s - 1 && step == m_view->clickCount(s - 1));
    if (stepBack) {
        RUV_LOG_DEBUG(QStringLiteral("SYNC PPTPrev, slide: ") + position(slide, step));
        return new PPTPrevCommand(m_view);
    }
    RUV_LOG_DEBUG(QStringLiteral("SYNC PPTJumpTo, slide: ") + position(slide, step));
    return new PPTJumpToCommand(slide, step, m_view);
}

PPTScriptCommand* PPTScriptCommandFactory::forTarget(int slide, int step) {
    if (m_version <= 0) return createGotoCommandV1(slide, step);
    return new PPTJumpToCommand(slide, step, m_view);
}

PPTScriptCommand* PPTScriptCommandFactory::createCommand(CommandType type, int slide, int step) {
    const int s = m_view->currentSlide();
    const int t = m_view->currentStep();
    switch (type) {
        case PrevCommand:
            // Without a reported position there is nothing to step from, so the passed slide and
            // step are used as they are.
            if (s < 1) return new PPTJumpToCommand(slide, step, m_view);
            if (t != 0) return forTarget(s, t - 1);
            // At the first slide the first slide's click count stands in, towards slide 0.
            return forTarget(s - 1, m_view->clickCount(s > 1 ? s - 1 : 1));
        case NextCommand:
            // Not issued by the view; the rule of its next-step control.
            if (s < 1) return new PPTJumpToCommand(slide, step, m_view);
            if (t >= m_view->clickCount(s)) return forTarget(s + 1, 0);
            return forTarget(s, t + 1);
        case GotoCommand:
        default:
            return new PPTJumpToCommand(slide, step, m_view);
    }
}

}  // namespace Lyn
