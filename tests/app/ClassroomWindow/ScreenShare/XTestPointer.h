#pragma once
// The real X pointer through the XTEST extension, as a user's mouse: the X server decides which window
// gets the click. Kept apart from the tests: Xlib's macros clash with GoogleTest and Qt.
namespace XTestPointer {

// False without a display or without XTEST.
bool moveTo(int x, int y);
bool click(int x, int y);

}  // namespace XTestPointer
