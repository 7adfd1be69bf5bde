#pragma once

// OpenGL at start-up. The login window draws without OpenGL, yet a Qt window that may hold GL content
// loads the GL driver when it is made (Mesa's software driver brings LLVM, some 50 MB resident), and the
// web engine makes its shared context as the application object is built. The program therefore starts
// with plain raster windows and an unmade shared context, and makes both GL-capable again once, right
// before the first window that may hold GL content (web views, QML, video) is built: the main window.
//
// The web engine's rule stays kept: the shared context is registered and context sharing is asked for
// before the application object exists, and the context is made before any other GL context.

// Before the application object: registers the shared context unmade (the web engine and the application
// object then make none of their own), asks for context sharing, and makes every window built from here
// on a raster-only window. Does nothing once an application object or a shared context exists.
void DeferOpenGL();
// Makes the shared context (on the primary screen, in the default format, as the web engine would have)
// and lets the windows built from here on hold GL content again. GUI thread, after the application object;
// once: later calls, and calls without DeferOpenGL, do nothing.
void EnableOpenGL();
// True between DeferOpenGL and EnableOpenGL.
bool IsOpenGLDeferred();
