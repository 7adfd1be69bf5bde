#pragma once

#include <QSize>
// The peers driver's window: a title bar, the strip of tiles and the canvas, answering the classroom
// window's size hooks the way the classroom window does. It builds a participant tile for every member
// of the room (the teacher's seat first), hands each tile the pictures of its member (remote members
// from the session's remote filter, the own camera from the local filter), starts the video players and
// the own camera with the stage bit, and does the strip's and the canvas's part of a tile's moves: a
// tile another client made a big head goes onto the canvas, one that stopped being one comes back.
//
// Commands: state | hover <uid> | leave <uid> | click <uid> <button id> | dblclick <uid> |
// drag <uid> <dx> <dy> <steps> | screenshot <path>
// Output: STATE <json>, OK hover <uid> <bar shown 0|1>, OK leave <uid>, OK click <uid> <button> <0|1>,
// OK dblclick <uid> <mode>, OK drag <uid> <mode> <x> <y>, OK screenshot <0|-1>, video <uid> (the tile
// shows the picture), fell <uid> <column> <row>, raised <uid>, OK <cmd> -1 for a tile that is not there.
//
// Strip mode (SKYVANE_PEERS_STRIP=1): the program's camera strip (with its frame routing, seats and
// registry) takes the place of the window's own tiles, and a local teacher gets the rotating-stage
// toolbar in the title bar. Commands: strip | page <fwd|back> | wheel <dy> | rotate | secs <n> |
// timescale <factor> | handup. Output: STRIP <json>, OK page, OK wheel, OK rotate <0|1>, OK secs <n>,
// OK timescale, OK handup <0|1>.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QWidget>

#include <memory>

#include "Common/Camera/PeerView.h"
#include "PeersScript.h"

class PUser;
class PRotateStageToolbar;
namespace Lyn {
class CameraView;
}

namespace PeersDriver {

class FrameRouting;

class PeersWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 46;
    static constexpr int kCanvasWidth = 1487;
    static constexpr int kCanvasHeight = 800;
    // The canvas area's size: PEERS_CANVAS_SIZE ("<width>x<height>") when set, so that members of one room
    // may see the courseware at other sizes; kCanvasWidth x kCanvasHeight otherwise.
    static QSize canvasSize();

    explicit PeersWindow(PeersScript& script, QWidget* parent = nullptr);
    ~PeersWindow() override;

    // Once the room model is up: tiles follow its members from now on.
    void attach();
    // Drops every tile (before the room model goes).
    void detach();

    Lyn::PeerView* tile(uint uid) const { return m_tiles.value(uid); }
    QWidget* strip() const { return m_strip; }
    QWidget* canvas() const { return m_canvas; }
    // The tile's place in the strip.
    QRect slotRect(uint uid) const;
    QJsonObject state() const;
    bool stripMode() const { return m_stripMode; }
    Lyn::CameraView* cameraView() const;
    QJsonObject stripState() const;

private:
    void attachStrip();
    void addTile(const QSharedPointer<PUser>& user);
    void removeTile(uint uid);
    void layoutStrip();
    void onChanged(uint uid, int types);
    void followStage(uint uid, bool on);
    void followHead(uint uid, bool on);
    void sendMouse(Lyn::PeerView* view, int type, const QPoint& at, bool held);

    QWidget* m_title = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_canvas = nullptr;
    QMap<uint, QPointer<Lyn::PeerView>> m_tiles;
    QList<uint> m_order;
    std::shared_ptr<FrameRouting> m_routing;
    bool m_cameraOn = false;
    bool m_stripMode = false;
    QSet<uint> m_players;  // the video players started for staged members
    QPointer<Lyn::CameraView> m_cameraView;
    bool m_stripLent = false;  // handed to a screen share
    QPointer<PRotateStageToolbar> m_toolbar;
};

}  // namespace PeersDriver
