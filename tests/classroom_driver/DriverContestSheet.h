#pragma once
// The team contest and the answer sheet under the classroom driver. The contest starts and ends from the
// toolbar's button ("cwtool 601"), the sheet opens from its own ("cwtool 105"); the sheet's panel:
//   sheet <start|check|finish|close>   the panel's button; OK sheet <what> <1 | 0 no sheet>
//   sheet page <n>                     the member list's page n chosen; OK sheet page <n> <1 | 0 no sheet>
// State: "pk": {"available", "red", "blue" (the team scores), "members": [{"uid", "group", "praise"}],
// "panel" (shown), "badge" (the object name of the student's team badge, "" without), "results" (result windows shown)}
// (only while a contest object exists); "sheet": {"identity", "phase" (0 idle, 1 peek, 2 check), "page",
// "myPage", "users": [uid in page order], "board"} (only while a sheet exists).
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addContestAndSheetCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
