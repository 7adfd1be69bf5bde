#pragma once

// The class window's calls for the launcher, the tiles and the HTTP layer, and the subscribers of its
// notifier: the push channel, the main window, the courseware cache and the supervision window. Once,
// after GlobalInit, before any window.
void InstallClassroomWindow();
