#pragma once
// The answer cards under the classroom driver, as their users work them:
//   card start <n>:<right>[,<n>:<right>...]  the teacher's card: the toolbar's card button, then one question
//                                          per item with n options (3 to 6) and its right letters, then
//                                          the start button; OK card start <1 | 0 no setting window>
//   card answer <letters>                  the student's current question: its letters, then commit;
//                                          OK card answer <1 | 0 no choice window or commit off>
//   card end | card restart                the statistics window's end or restart button;
//                                          OK card <what> <1 | 0 not there>
// State: "card": {"role": "teacher" | "admin" | "student" | "", "setting": bool, "choice": {"count",
// "current", "commit"} (shown only), "result": {"answers", "right"} (shown only: the texts on both
// sides), "statistics": {"count", "rate", "bars": {letter: n}, "right": [letters], "end", "restart"}
// (shown only; the first question's page)}.
// The team contest's and the answer sheet's part: DriverContestSheet.h.
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

// The answer card's commands and state, and the contest's and the sheet's.
void addAnswerToolCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
