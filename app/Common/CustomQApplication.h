#pragma once

#include <QApplication>

class QContextMenuEvent;
class QLineEdit;

namespace Lyn {

// The one application object of the program. Besides QApplication it registers the classroom's QML
// types, installs the application style, tracks whether a tablet pen is near the screen, gives line
// edits a reduced localised context menu and swallows gestures.
class CustomQApplication : public QApplication {
    Q_OBJECT
public:
    CustomQApplication(int& argc, char** argv);
    ~CustomQApplication() override;

    // True while a tablet pen is in proximity; the whiteboard then ignores the mouse events the
    // system synthesises from pen input.
    bool isTabletEntered() const { return m_isTabletEntered; }

    bool event(QEvent* e) override;
    bool notify(QObject* receiver, QEvent* e) override;

private:
    void createCustomContextMenu(QLineEdit* lineEdit, const QContextMenuEvent* event);

    bool m_isTabletEntered = false;
};

}  // namespace Lyn
