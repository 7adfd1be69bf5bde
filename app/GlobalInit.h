#pragma once

#include <QMap>
#include <QString>

class QApplication;

// Start-up and shut-down of the program's process-wide services, in their fixed order.
void GlobalInit();
void GlobalUnInit();
// The Ruv log handler: carries every finished Ruv line into the run's log file.
void GlobalLogHandler(int level, const char* text);

// The start-up steps that follow GlobalInit, before any window: the style sheets, the extra fonts from
// resourceDir (the program's share/skyvane) and the default font family, the start-up key map parsed
// from the application's arguments, and the pixmap cache limit.
void ApplyStartupSettings(QApplication& app, const QString& resourceDir);
// The start-up key map of this run (empty before ApplyStartupSettings). The update check skips itself
// when it holds "noCheckUpdate"; "-debug" is read by the log as a literal argument.
const QMap<QString, QString>& StartupArguments();
bool IsUpdateCheckSkipped();
