/*
 * Builds a fixed-size window of title bar, strip and canvas and drives it from script commands and
 * room signals. attach() installs the size hooks and then takes one of two paths: the window's own
 * tiles, fed by FrameRouting, or in strip mode a CameraView that shows the members itself. For its
 * own tiles the window keeps m_order, which gives the seats, and m_tiles, which maps a uid to its
 * tile. In both modes followStage() starts and stops the video players and the own camera. Frames
 * come in on other threads, so FrameRouting locks its map, while the window's own state is used
 * without a lock. detach() takes down what the chosen path built.
 */
#include "PeersWindow.h"

#include "DriverRotation.h"
#include "DriverStrip.h"
#include "PeerViewTestAccess.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "ClassroomWindow/UserList/PRotateStageToolbar.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/CameraViewLayout.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "parlo/ILocalVideoFilter.h"
#include "parlo/IRemoteVideoFilter.h"
#include "parlo/IZoneFrame.h"
#include "parlo/Rect.h"
#include "parlo/VideoFrame.h"


namespace PeersDriver {

// The variable counts only if it splits at 'x' into exactly two parts and both are in range, 320
// to 4096 wide and 180 to 4096 high. "1280x720" gives 1280 by 720; "1280" has one part and "axb"
// parses as 0 by 0, so both fall back to the default.
QSize PeersWindow::canvasSize() {
    const QList<QByteArray> parts = qgetenv("PEERS_CANVAS_SIZE").split('x');
    if (parts.size() == 2) {
        const QSize size(parts[0].toInt(), parts[1].toInt());
        if (size.width() >= 320 && size.height() >= 180 && size.width() <= 4096 && size.height() <= 4096) return size;
    }
    return QSize(kCanvasWidth, kCanvasHeight);
}

using Lyn::PeerView;

// Hands each member's pictures to its tile's sink. The session calls the filters on its media threads
// until it is destroyed, so the routing lives as long as the process.
class FrameRouting : public Parlo::IRemoteVideoFilter, public Parlo::ILocalVideoFilter {
public:
    void set(uint uid, std::shared_ptr<PeerView::FrameSink> sink) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Creates the entry if there is none; for a known uid only the sink changes and the frame
        // count goes on.
        m_entries[uid].sink = std::move(sink);
    }
    void drop(uint uid) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.erase(uid);
    }
    void setLocal(uint uid) { m_local.store(uid); }
    int frames(uint uid) {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_entries.find(uid);
        // 0 also stands for a uid without an entry, as after drop().
        return it == m_entries.end() ? 0 : it->second.frames;
    }
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override {
        if (pic == 0) route(uid, frame);
    }
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        // A local frame carries no uid, so the one stored by setLocal() stands in for it.
        if (pic == 0) route(m_local.load(), frame);
    }

private:
    struct Entry {
        std::shared_ptr<PeerView::FrameSink> sink;
        int frames = 0;
    };
    void route(uint uid, const Parlo::VideoFrame& frame) {
        // The sink is copied under the lock and called after the lock is released. The copied
        // shared_ptr keeps the sink alive even if drop() erases the entry meanwhile, and a slow
        // delivery does not hold up set(), drop() or frames(). One last frame may therefore still
        // reach a sink just after its drop().
        std::shared_ptr<PeerView::FrameSink> sink;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto it = m_entries.find(uid);
            if (it == m_entries.end()) return;
            // Counted before delivery, so frames() tells what arrived for the uid, not what its
            // tile has shown.
            ++it->second.frames;
            sink = it->second.sink;
        }
        PeerView::deliverFrame(sink, frame);
    }
    std::mutex m_lock;
    std::map<uint, Entry> m_entries;
    // Atomic because setLocal() and on_local_video() use it without taking m_lock.
    std::atomic<uint> m_local{0};
};

namespace {
FrameRouting& routing() {
    static FrameRouting instance;
    return instance;
}
Parlo::IZoneFrame* zone() { return Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); }
QString modeName(PeerView::Mode mode) {
    return mode == PeerView::CanvasMode ? QStringLiteral("canvas") : QStringLiteral("strip");
}
}  // namespace

// Lays out the three areas and registers the commands; members come only with attach(). The strip
// is one tile high plus 4 pixels, which leaves the 2 pixel margins slotRect() counts on. With a
// tile height of 100 and the default canvas, the strip is 104 high, the canvas starts at 46 + 104
// = 150 and the window is 950 high. The command handlers capture this, so they must not run once
// the window is gone.
PeersWindow::PeersWindow(PeersScript& script, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PeersDriverWindow"));
    setStyleSheet(QStringLiteral("QWidget#PeersDriverWindow { background: #2B2B2B; }"
                                 "QWidget#PeersTitleBar { background: #1E1E1E; }"
                                 "QWidget#PeersStrip { background: #333333; }"
                                 "QWidget#PeersCanvas { background: #F4F4F4; }"));
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("PeersTitleBar"));
    m_title->setAttribute(Qt::WA_StyledBackground);
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("PeersStrip"));
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("PeersCanvas"));
    m_canvas->setAttribute(Qt::WA_StyledBackground);
    const QSize normal = PeerView::realPeerViewNormalSize(this);
    const int stripHeight = normal.height() + 4;
    const QSize area = canvasSize();
    m_title->setGeometry(0, 0, area.width(), kTitleHeight);
    m_strip->setGeometry(0, kTitleHeight, area.width(), stripHeight);
    m_canvas->setGeometry(0, kTitleHeight + stripHeight, area.width(), area.height());
    setFixedSize(area.width(), kTitleHeight + stripHeight + area.height());


    script.add(QStringLiteral("state"), [this](const QStringList&) {
        out(QStringLiteral("STATE ") + QString::fromUtf8(QJsonDocument(state()).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("hover"), [this](const QStringList& a) {
        // A missing or unreadable argument turns into uid 0, and a uid without a tile is answered
        // with -1. The other tile commands do the same.
        PeerView* v = tile(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK hover -1"));
        QEvent enter(QEvent::Enter);
        // sendEvent() returns after the tile has handled the event, so the visibility read next is
        // the one its handler left.
        QApplication::sendEvent(v, &enter);
        const bool shown = v->functionView() && v->functionView()->isVisible();
        out(QStringLiteral("OK hover %1 %2").arg(a.value(0)).arg(shown ? 1 : 0));
    });
    script.add(QStringLiteral("leave"), [this](const QStringList& a) {
        PeerView* v = tile(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK leave -1"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(v, &leave);
        out(QStringLiteral("OK leave %1").arg(a.value(0)));
    });
    // A click reaches only a button a user could see: the bar must be out (hover first).
    script.add(QStringLiteral("click"), [this](const QStringList& a) {
        PeerView* v = tile(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK click -1"));
        Lyn::PeerFunctionView* bar = v->functionView();
        QPushButton* button =
            bar ? bar->button(static_cast<Lyn::PeerFunctionView::FunctionButtonId>(a.value(1).toInt())) : nullptr;
        // The bar or the button may be missing, hidden or disabled; each case gives 0 and no
        // click. The visibility test is needed because click() by itself also works on a hidden
        // button.
        const bool reachable = bar && bar->isVisible() && button && button->isVisible() && button->isEnabled();
        if (reachable) button->click();
        out(QStringLiteral("OK click %1 %2 %3").arg(a.value(0), a.value(1)).arg(reachable ? 1 : 0));
    });
    script.add(QStringLiteral("dblclick"), [this](const QStringList& a) {
        PeerView* v = tile(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK dblclick -1"));
        sendMouse(v, QEvent::MouseButtonDblClick, QPoint(5, 5), true);
        out(QStringLiteral("OK dblclick %1 %2").arg(a.value(0), modeName(v->GetMode())));
    });
    script.add(QStringLiteral("drag"), [this](const QStringList& a) {
        PeerView* v = tile(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK drag -1"));
        // At least one step, so a missing or zero count still sends a move that covers the whole
        // distance.
        const int dx = a.value(1).toInt(), dy = a.value(2).toInt(), steps = qMax(1, a.value(3).toInt());
        const QPoint start(5, 5);
        sendMouse(v, QEvent::MouseButtonPress, start, true);
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last move land exactly on the full offset: dx
            // 10 in 4 steps gives 2, 5, 7 and 10.
            sendMouse(v, QEvent::MouseMove, start + QPoint(dx * i / steps, dy * i / steps), true);
        }
        sendMouse(v, QEvent::MouseButtonRelease, start + QPoint(dx, dy), false);
        out(QStringLiteral("OK drag %1 %2 %3 %4").arg(a.value(0), modeName(v->GetMode())).arg(v->x()).arg(v->y()));
    });
    // Only the exact value 1 turns strip mode on. It is read once here, and attach() and detach()
    // both choose their path by it.
    m_stripMode = qEnvironmentVariable("SKYVANE_PEERS_STRIP") == QLatin1String("1");
    // The commands get callbacks instead of pointers because the strip and the toolbar are built
    // later, in attachStrip(), and are gone again after detach().
    ClassroomDriver::addStripCommands(script, [this] { return m_cameraView.data(); },
                                      [this] { return m_toolbar != nullptr && m_toolbar->isVisible(); });
    ClassroomDriver::addRotationCommands(script, [this] { return m_toolbar.data(); });
    script.add(QStringLiteral("handup"), [](const QStringList&) {
        out(QStringLiteral("OK handup %1").arg(Lyn::ZoneFrameWrapper::GetInstance()->SetHandup() ? 1 : 0));
    });
    script.add(QStringLiteral("screenshot"), [this](const QStringList& a) {
        out(QStringLiteral("OK screenshot %1").arg(grab().save(a.value(0), "PNG") ? 0 : -1));
    });
}

PeersWindow::~PeersWindow() { detach(); }

// Null in tile mode, before attach() and after detach().
Lyn::CameraView* PeersWindow::cameraView() const { return m_cameraView; }

void PeersWindow::attach() {
    // From now on this is the open classroom window (the launcher, before, must see none), with the
    // classroom window's sizes as the tiles ask for them.
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return static_cast<QWidget*>(this); };
    // These hooks read the geometry at each call, so they stay right after attachStrip() has
    // resized the strip and moved the canvas.
    Lyn::HttpUiHooks::classroomGetCanvasViewSize = [this](QWidget*) { return m_canvas->size(); };
    Lyn::HttpUiHooks::classroomGetCanvasViewPos = [this](QWidget*) { return m_canvas->pos(); };
    Lyn::HttpUiHooks::classroomGetCameraViewSize = [this](QWidget*) { return m_strip->size(); };
    Lyn::HttpUiHooks::classroomGetTitleBarSize = [this](QWidget*) { return m_title->size(); };
    Lyn::PeerViewArea::getInstance()->reset(m_canvas->size());
    PUserManager* users = PUserManager::getInstance();
    // The two modes exclude each other: strip mode leaves before the tile signals and the frame
    // filters are set up, so this window builds no tiles of its own beside the strip's.
    if (m_stripMode) {
        attachStrip();
        return;
    }
    // Tiles come only from these signals; members already in the model are not gone through here.
    connect(users, &PUserManager::sigLocalUserAdded, this, [this](const QSharedPointer<PUser>& user) {
        // Set before addTile(), which may start the own camera, so that its first frames already
        // find their uid.
        routing().setLocal(user->uid());
        addTile(user);
    });
    connect(users, &PUserManager::sigUserAdd, this, &PeersWindow::addTile);
    connect(users, &PUserManager::sigUserDel, this, [this](uint uid, bool) { removeTile(uid); });
    connect(users, &PUserManager::sigDataChanged, this,
            [this](uint32_t uid, PUser::ChangeTypes types, const QVariant&) { onChanged(uid, static_cast<int>(types)); });
    if (Parlo::IZoneFrame* z = zone()) {
        // Without a display of its own the beauty filter would only pass the pictures through.
        z->set_face_beauty_enabled(false);
        z->add_remote_video_filter(&routing());
        z->add_local_video_filter(&routing());
    }
}

// The program's strip in the strip area: its own tiles, frame routing and registry. The window keeps the
// classroom window's part: the video players and the own camera follow the stage bit.
void PeersWindow::attachStrip() {
    PUserManager* users = PUserManager::getInstance();
    if (Parlo::IZoneFrame* z = zone()) z->set_face_beauty_enabled(false);
    m_cameraView = new Lyn::CameraView(m_strip);
    m_cameraView->move(0, 0);
    m_cameraView->setFixedWidth(m_strip->width());
    m_cameraView->show();
    // The class window lends its strip to a screen share and takes it back.
    Lyn::HttpUiHooks::classroomGetCameraView = [this](QWidget*) -> QWidget* { return m_stripLent ? nullptr : m_cameraView.data(); };
    // Lends the strip out once at a time: while it is away, or when there is none, the caller gets
    // null. Without a parent the strip would no longer die with the window's child widgets, but
    // m_cameraView still points to it, so detach() deletes it even while it is lent.
    Lyn::HttpUiHooks::classroomTakeCameraView = [this](QWidget*) -> QWidget* {
        if (m_stripLent || !m_cameraView) return nullptr;
        m_stripLent = true;
        m_cameraView->setParent(nullptr);
        return m_cameraView;
    };
    Lyn::HttpUiHooks::classroomReturnCameraView = [this](QWidget*, QWidget* strip) {
        // A widget other than the strip itself is ignored and leaves the lent state as it is.
        if (strip != m_cameraView) return;
        m_stripLent = false;
        // setParent() hides a widget, hence the show() at the end. Direction and position are set
        // again because the borrower may have changed them.
        m_cameraView->setParent(m_strip);
        m_cameraView->setDirection(Lyn::CameraView::Horizontal);
        m_cameraView->move(0, 0);
        m_cameraView->show();
    };
    // The strip is as high as the program's; the canvas goes below it.
    const int stripHeight = m_cameraView->height();
    // The constructor sized the strip from a single tile; here the real height replaces that. The
    // window is resized along with it, so the canvas keeps its full size.
    m_strip->resize(m_strip->width(), stripHeight);
    m_canvas->move(0, kTitleHeight + stripHeight);
    setFixedSize(canvasSize().width(), kTitleHeight + stripHeight + canvasSize().height());
    // Pictures reach the tiles through the strip; "video <uid>" once per tile, as in the tile mode.
    ClassroomDriver::reportStripVideo(this, [this] { return m_cameraView.data(); });
    // Covers a member who is already on stage when added; later changes come through
    // sigDataChanged below.
    auto follow = [this](const QSharedPointer<PUser>& user) {
        if (user && user->IsOnStage()) followStage(user->uid(), true);
    };
    connect(users, &PUserManager::sigLocalUserAdded, this, [this, follow](const QSharedPointer<PUser>& user) {
        follow(user);
        // Built once and only for a local teacher; a repeated signal finds m_toolbar set.
        if (user && user->IsTeacher() && !m_toolbar) {
            m_toolbar = new PRotateStageToolbar(m_title);
            m_toolbar->setGeometry(8, 3, m_title->width() - 16, 40);
            m_toolbar->show();
        }
    });
    connect(users, &PUserManager::sigUserAdd, this, follow);
    // A member who left takes the player with them.
    connect(users, &PUserManager::sigUserDel, this, [this](uint uid, bool) {
        // remove() is true only for a uid whose player was noted as started, so no stop is sent
        // for the others.
        if (m_players.remove(uid) && zone()) zone()->stop_video_player(uid, 0);
    });
    connect(users, &PUserManager::sigDataChanged, this,
            [this](uint32_t uid, PUser::ChangeTypes types, const QVariant&) {
                const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
                if (user && (types & PUser::ChangeStage)) followStage(uid, user->IsOnStage());
            });
}

QJsonObject PeersWindow::stripState() const {
    return ClassroomDriver::stripState(m_cameraView, m_toolbar != nullptr && m_toolbar->isVisible());
}

void PeersWindow::detach() {
    if (m_stripMode) {
        // The players this window started go before the strip (the own camera below).
        if (Parlo::IZoneFrame* z = zone()) {
            for (uint uid : qAsConst(m_players)) z->stop_video_player(uid, 0);
        }
        m_players.clear();
        delete m_cameraView.data();
        delete m_toolbar.data();
        // Goes after the strip and the toolbar, so the manager still exists while their
        // destructors run.
        Lyn::PeerViewManager::Destroy();
        // m_cameraOn is true only after a successful start, so a recorder that never ran is not
        // stopped.
        if (m_cameraOn && zone()) zone()->stop_camera_recorder();
        m_cameraOn = false;
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = nullptr;
        Lyn::HttpUiHooks::classroomGetCameraView = nullptr;
        Lyn::HttpUiHooks::classroomTakeCameraView = nullptr;
        Lyn::HttpUiHooks::classroomReturnCameraView = nullptr;
        return;
    }
    for (uint uid : m_order) {
        // The entry goes before the tile, so that no new frame finds the sink of a tile being
        // deleted.
        routing().drop(uid);
        if (PeerView* v = m_tiles.value(uid)) {
            v->prepareRemoved();
            delete v;
        }
    }
    m_tiles.clear();
    m_order.clear();
    if (m_cameraOn && zone()) zone()->stop_camera_recorder();
    m_cameraOn = false;
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = nullptr;
}

QRect PeersWindow::slotRect(uint uid) const {
    const QSize normal = PeerView::realPeerViewNormalSize(const_cast<PeersWindow*>(this));
    // A uid without a seat has index -1 and is given seat 0.
    const int index = qMax(0, m_order.indexOf(uid));
    // In window coordinates, because the tiles are children of the window and not of the strip,
    // which lets them move onto the canvas. With tiles 160 wide, seat 2 starts at 2 + 2 * 164 =
    // 330.
    return QRect(QPoint(2 + index * (normal.width() + 4), m_strip->y() + 2), normal);
}

void PeersWindow::addTile(const QSharedPointer<PUser>& user) {
    // A second signal for the same member must not build another tile.
    if (!user || m_tiles.contains(user->uid())) return;
    const uint uid = user->uid();
    PeerView* v = nullptr;
    if (user->IsTeacher()) {
        v = new PeerView(user, 0, 0, this);
        v->setTeacherPUser(user);
        // Every other member moves one seat to the right; layoutStrip() below moves their tiles
        // along.
        m_order.prepend(uid);
    } else {
        // The list's size before the append is the index of the new last seat.
        v = new PeerView(user, m_order.size(), 0, this);
        m_order.append(uid);
    }
    m_tiles.insert(uid, v);
    v->SetEventedBound(m_canvas->y());
    // Must come before followStage() below starts the player, or the first frames would find no
    // entry and be dropped.
    routing().set(uid, v->frameSink());
    // Emitted from the media thread for each picture until the tile shows it: one line per tile.
    auto reported = std::make_shared<bool>(false);
    connect(v, &PeerView::signal_showVideo, this, [uid, reported] {
        if (*reported) return;
        *reported = true;
        out(QStringLiteral("video %1").arg(uid));
    });
    // Capturing v is sound because v is also the sender: the connection ends when the tile is
    // destroyed.
    connect(v, &PeerView::signal_fallDone, this, [v](PeerView*) {
        out(QStringLiteral("fell %1 %2 %3").arg(v->getPUser()->uid()).arg(v->areaPosition().column()).arg(v->areaPosition().row()));
    });
    // The target is worked out only now, since seats may have shifted while the tile was on the
    // canvas.
    connect(v, &PeerView::signal_readyForRaise, this, [this, v](PeerView*) { v->setRaiseEndRect(slotRect(v->getPUser()->uid())); });
    connect(v, &PeerView::signal_raiseDone, this, [this, v](PeerView*) {
        // The mode has to change first, because layoutStrip() places only tiles in CameraViewMode.
        v->SetMode(PeerView::CameraViewMode);
        layoutStrip();
        out(QStringLiteral("raised %1").arg(v->getPUser()->uid()));
    });
    v->show();
    layoutStrip();
    // Bits already set on arrival are applied here instead of waiting for a change. The layout
    // comes first, so a big head starts its fall from its seat.
    if (user->IsOnStage()) followStage(uid, true);
    if (user->IsBigHead()) followHead(uid, true);
}

void PeersWindow::removeTile(uint uid) {
    routing().drop(uid);
    m_order.removeAll(uid);
    // take() removes the tile from the map at once, while deleteLater() lets a handler of the tile
    // that is still running finish before the object goes.
    if (PeerView* v = m_tiles.take(uid)) {
        v->prepareRemoved();
        v->deleteLater();
    }
    layoutStrip();
}

void PeersWindow::layoutStrip() {
    for (uint uid : m_order) {
        PeerView* v = m_tiles.value(uid);
        // A tile on the canvas or in the middle of an animation is left alone, since setting its
        // geometry would pull it off its path. A raised tile gets its seat when signal_raiseDone
        // calls this again.
        if (v && v->GetMode() == PeerView::CameraViewMode && !(v->animation() && v->animation()->aniStarted())) {
            v->setGeometry(slotRect(uid));
        }
    }
}

void PeersWindow::onChanged(uint uid, int types) {
    const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
    if (!user) return;
    // types is a set of flags, so one signal may change both the stage and the head bit. The new
    // values are read from the user, not from the signal.
    if (types & PUser::ChangeStage) followStage(uid, user->IsOnStage());
    if (types & PUser::ChangeHead) followHead(uid, user->IsBigHead());
}

// The strip's part of the stage bit: a member on stage is played, the own camera records.
void PeersWindow::followStage(uint uid, bool on) {
    Parlo::IZoneFrame* z = zone();
    if (!z) return;
    if (uid == PLoginManager::getInstance()->getInfo().uid) {
        // m_cameraOn pairs each stop with a start. If the start fails it stays false, so the next
        // stage signal tries again.
        if (on && !m_cameraOn) {
            // Only the size of the slot is used, so this also works in strip mode, where m_order
            // is empty.
            const QSize capture = PeerView::captureSizeFor(slotRect(uid).size());
            Parlo::Rect rect;
            rect.width = capture.width();
            rect.height = capture.height();
            m_cameraOn = z->start_camera_recorder(rect) == 0;
        } else if (!on && m_cameraOn) {
            z->stop_camera_recorder();
            m_cameraOn = false;
        }
        return;
    }
    if (on) {
        // Only a player that really started, with result 0, is noted; in strip mode detach() and
        // the leave handler stop just the noted ones.
        if (z->start_video_player(uid, 0) == 0) m_players.insert(uid);
    } else {
        z->stop_video_player(uid, 0);
        m_players.remove(uid);
    }
}

// The canvas's part of another client's big head: the tile goes to a free cell, and back to its seat.
void PeersWindow::followHead(uint uid, bool on) {
    PeerView* v = m_tiles.value(uid);
    if (!v || (v->animation() && v->animation()->aniStarted())) return;
    // The mode tests make a repeated bit do nothing: a tile already on the canvas does not fall
    // again, and a seated one is not raised.
    if (on && v->GetMode() == PeerView::CameraViewMode) {
        v->fallInAreaPosition();
    } else if (!on && v->GetMode() == PeerView::CanvasMode) {
        v->raiseToCameraView();
    }
}

void PeersWindow::sendMouse(PeerView* view, int type, const QPoint& at, bool held) {
    const auto t = static_cast<QEvent::Type>(type);
    // Follows Qt's rules for mouse events: a move names no button of its own but reports the held
    // ones, while a release names its button and no longer counts it as held.
    QMouseEvent e(t, at, view->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
}

QJsonObject PeersWindow::state() const {
    QJsonArray tiles;
    for (uint uid : m_order) {
        const PeerView* v = m_tiles.value(uid);
        // A tile may be destroyed while its uid is still in m_order; the QPointer is then null and
        // the member is left out.
        if (!v || !v->getPUser()) continue;
        const Parlo::UserInfo info = v->getPUser()->getInfo();
        Lyn::PeerFunctionView* bar = v->functionView();
        // The unsigned values are widened to qint64, since QJsonValue has no unsigned constructor
        // and an int could turn large ones negative.
        QJsonObject t{{"uid", static_cast<qint64>(uid)},
                      {"identity", static_cast<int>(info.identity)},
                      {"bits", static_cast<qint64>(info.state_bits)},
                      {"mode", modeName(v->GetMode())},
                      {"x", v->x()},
                      {"y", v->y()},
                      {"w", v->width()},
                      {"h", v->height()},
                      {"column", v->areaPosition().column()},
                      {"row", v->areaPosition().row()},
                      {"frames", routing().frames(uid)},
                      {"bar", bar != nullptr},
                      {"barShown", bar && bar->isVisible()},
                      {"icons", Lyn::PeerViewTestAccess(v).icons()}};
        tiles.append(t);
    }
    return QJsonObject{{"self", static_cast<qint64>(PLoginManager::getInstance()->getInfo().uid)},
                       {"canvasY", m_canvas->y()},
                       {"tiles", tiles}};
}

}  // namespace PeersDriver
