#pragma once
// The canvas's bars under the classroom driver: the drawing toolbar (its shortcuts and its boxes' choices),
// the bottom bar's buttons pressed with the mouse, and the chat panel (DriverChat.h), all as a user reaches
// them; their state under "toolbar", "bottombar", "pen", "strokeStyles" and "chatPanel".
//   key <sequence>                the key sequence ("Ctrl+P") pressed in the active class window;
//                                 OK key <sequence> <current tool id | -1>
//   box <kind> <item>             the pointer onto the button of the box of that kind ("PenBoxView"), then a
//                                 click on its QML item by object name ("button8", "color#3381FF");
//                                 OK box <1 | 0 not shown | -1 no such item>
//   bbpress <id>                  a mouse click on the bottom bar's button 1 hand-up, 2 chat, 3 member list
//                                 (a locked button ignores it, as it ignores a user); OK bbpress <1 | 0 not shown>
//   handuplock <ms>               the bottom bar's hand-up lock; OK handuplock <ms | -1>
// Event: handup <uid> (a raised hand the room reported).
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

// Registers the bars' and the chat's commands, events and state.
void addBarAndChatCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
