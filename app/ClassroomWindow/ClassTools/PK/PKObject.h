#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "ClassroomWindow/ClassTools/PK/PKMainWidget.h"

namespace Lyn {

class CanvasView;
class PKMetaSyncCmd;

// One team contest on the canvas: whether it runs (by the contest meta record) and its panel. So far
// the state the canvas reads and the calls it makes; the contest issue gives it the room records' handler,
// the teams and the result window.
class PKObject : public QObject {
    Q_OBJECT
public:
    explicit PKObject(CanvasView* canvas);
    ~PKObject() override;

    virtual void startupPK();
    virtual void closePK();
    virtual void onUserPraised(unsigned int uid);

    // A new contest runs until a meta record says otherwise.
    bool isPKAvailable() const { return m_available; }
    void onCanvasResize();
    void onMetaUpdated(const PKMetaSyncCmd& cmd);
    void onUserInfoPackageUpdated(int group, const QByteArray& data);
    PKMainWidget* panel() const { return m_panel; }
    int packageCount() const { return m_packages; }

protected:
    CanvasView* canvas() const;
    void showPanel();

private:
    QPointer<CanvasView> m_canvas;
    QPointer<PKMainWidget> m_panel;
    bool m_available = true;
    int m_packages = 0;
};

}  // namespace Lyn
