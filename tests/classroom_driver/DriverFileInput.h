#pragma once
// Files, pictures and pen strokes brought onto the class window's canvas under the classroom driver.
//   filedrop <path>...            the files dragged over the canvas and, when it takes the drag, dropped
//                                 there, as from a file manager; OK filedrop <1 dropped | 0 refused>
//   paste <picture path>          the picture put on the clipboard, then Ctrl+V on the canvas;
//                                 OK paste <pictures waiting for their upload>
//   capture <keep> <x> <y> <w> <h>  the toolbar's capture (51 with keep 1, 50 without), the region dragged
//                                 on the capture overlay and confirmed; OK capture <1 | 0 no overlay>
//   pen <x1> <y1> <x2> <y2> [n]   a smart-pen stroke as the pen engine reports it to the class window
//                                 (down, n writing samples, up), standard coordinates; OK pen <n>
// State "files": {"pending" (pictures waiting for their upload), "uploading" (the upload panel's
// files), "panel" (the upload panel shown), "toasts" (the canvas's toast texts)}.
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addFileInputCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
