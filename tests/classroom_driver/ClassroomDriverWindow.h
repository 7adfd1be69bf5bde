#pragma once
// The real class window under the classroom driver: the course launched through the class launcher
// opens it (the window's own EnterRoom, as the program's), and the commands act on it as a user would
// (the board's pen, the bottom bar's hand-up button, the chat panel's input) or read it back.
//
// Commands and their answers are listed at the top of ClassroomDriverMain.cpp. More parts of the window
// add their commands with addCommands and their part of the state with addState.
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

#include "DriverScript.h"

namespace Lyn {
class ClassroomWindow;
class BoardView;
class CameraView;
}  // namespace Lyn

namespace ClassroomDriver {

class DriverUserList;

class ClassroomDriverWindow : public QObject {
    Q_OBJECT
public:
    explicit ClassroomDriverWindow(DriverScript& script, QObject* parent = nullptr);

    // The open class window; null before "launch" and once it closed.
    static Lyn::ClassroomWindow* window();
    // The window's camera strip; null without a window (or while lent to a screen share).
    static Lyn::CameraView* strip();
    // The board of the courseware the canvas shows (a board file's, a PDF's, ...); null without one.
    static Lyn::BoardView* board();
    // One more member of the state's JSON: fill(state) adds its keys.
    void addState(std::function<void(QJsonObject&)> fill) { m_stateParts.push_back(std::move(fill)); }
    QJsonObject state() const;

private:
    void launch(const QStringList& args);
    void draw(const QStringList& args);
    void handUp();
    void send(const QStringList& args);
    void forge(const QStringList& args);
    void quit();

    std::vector<std::function<void(QJsonObject&)>> m_stateParts;
    DriverUserList* m_userList = nullptr;
};

}  // namespace ClassroomDriver
