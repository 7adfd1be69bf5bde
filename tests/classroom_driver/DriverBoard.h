#pragma once
// The shown courseware's board in more detail than the state's "board": the pointer, erasing one stroke,
// text, shapes and stickers placed as the board's own tools place them (the room gives each its z), moves,
// board data files, and a dump of what the board shows.
// Positions are in the room's standard units (19200 x 10800 on the first page), so members of different
// window sizes can be compared. Undo and redo are the tool bar's (cwtool 700 / 701), a delete is cwdelete.
//   bpointer show|hide|<x> <y>    the pointer tool taken or put down, or the pointer moved; OK bpointer <0 | -1 no board>
//   berase <unique id>            one stroke erased; OK berase <0 | -1>
//   bplace text <x> <y> <words>   a text, a shape (kind, two corners) or a sticker (kind) placed;
//   bplace shape <kind> <x1> <y1> <x2> <y2> | bplace sticker <kind> <x> <y>     OK bplace <object id | -1>
//   bmove <object id> <x> <y>     an object moved (a shape by its first point); OK bmove <0 | -1>
//   bsave <file> | bload <file> <send 0|1>   the board written to or read from a board data file;
//                                 OK bsave <result> | OK bload <result> (the board's own result)
//   bdump                         BOARD <json>: {"id", "ready", "strokes": [{"id" (unique id), "colour",
//                                 "segments"}], "items": [{"id", "kind", "x", "y", "z", "creator"}],
//                                 "pointer": {"shown", "x", "y"}} (positions to the nearest 10 units;
//                                 strokes and items sorted by id); BOARD {} without a board
//   bpending <board id>           the pen segments and erases the room sent for a board that is not there
//                                 or not ready yet, kept until it is; OK bpending <segments> <erases>
namespace ClassroomDriver {

class DriverScript;

void addBoardCommands(DriverScript& script);

}  // namespace ClassroomDriver
