#pragma once
// The participant tiles of the class window as the teacher's pointer reaches them: the function bar the
// pointer brings out, its buttons, a double click (big head on the canvas and back) and a drag.
//   hover <uid>                   the pointer onto the member's tile; OK hover <uid> <bar shown 0|1> | OK hover -1
//   leave <uid>                   the pointer off it again; OK leave <uid>
//   click <uid> <button id>       a button of the shown bar (hover first); OK click <uid> <button> <1 | 0 not reachable>
//   dblclick <uid>                a double click on the tile; OK dblclick <uid> <strip | canvas>
//   drag <uid> <dx> <dy> <n>      a left-button drag in n moves; OK drag <uid> <strip | canvas> <x> <y> (window coordinates)
// Events: fell <uid> <column> <row> (a tile came down onto the canvas), raised <uid> (back in the strip),
// ctrl <sender> <type | none> (each control message the room delivered).
// State: each entry of "tiles" gains "x", "y", "w", "h" (window coordinates), "column", "row", "bar" (the tile
// has a function bar), "barShown"; "canvasY" is the canvas's top in the window.
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addTileCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
