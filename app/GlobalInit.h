#pragma once

// Start-up and shut-down of the program's process-wide services, in their fixed order.
void GlobalInit();
void GlobalUnInit();
// The Ruv log handler: carries every finished Ruv line into the run's log file.
void GlobalLogHandler(int level, const char* text);
