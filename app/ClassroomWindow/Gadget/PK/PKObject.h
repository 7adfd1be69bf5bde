#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"

namespace Lyn {

class CanvasView;
class PKKVHandler;
class PKMetaSyncCmd;

// One team contest on the classroom canvas: its state (the handler) and its panel. It applies the
// room's contest entries to both, places the panel and shows the result when the contest ends.
class PKObject : public QObject {
    Q_OBJECT
public:
    explicit PKObject(CanvasView* canvas);
    ~PKObject() override;

    void onUserInfoPackageUpdated(int number, const QByteArray& value);
    void onMetaUpdated(const PKMetaSyncCmd& cmd);
    void showPKProgressWidget();
    bool isPKAvailable() const;
    void onCanvasResize();
    void movePKWidget();

    PKMainWidget* panel() const { return m_panel; }
    PKKVHandler* handler() const { return m_handler; }

    // Where the result window's top goes on a screen this wide (172 at 1920 pixels).
    static int resultTop(int screenWidth) { return screenWidth * 172 / 1920; }

public slots:
    virtual void startupPK();
    virtual void closePK();
    virtual void onUserPraised(uint uid);

protected:
    // The canvas this contest lives on, null when its parent is none.
    QWidget* canvasWidget() const;
    // Whether the room's copies of the contest entries are still taken in: the teacher's object stops
    // once it writes them itself, so a late echo cannot roll a score back.
    virtual bool takesRoomEntries() const { return true; }

    PKKVHandler* m_handler = nullptr;
    QPointer<PKMainWidget> m_panel;
};

}  // namespace Lyn
