#pragma once

// What the board tests share: a fixture over the recording fake facade with a chosen local role, a
// temporary home (cache and desktop), the canvas's local view size, and process-wide board tables
// reset between cases; a board view with a fixed page height; small board items that count what the
// board does to them; picture files that are large decoded and small written, and the peak memory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QResizeEvent>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "FakeZoneFrame.h"
#include "TempHome.h"

namespace BoardTest {

constexpr unsigned int kOwnUid = 777;

enum class Role { Teacher, Student, AuthorizedStudent };

Parlo::UserInfo member(unsigned int uid, Role role, const std::string& nick);

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The local member's role as the facade reports it.
    void setRole(Role role);
    void setRemoteMembers(const std::map<unsigned int, Parlo::UserInfo>& members, int result = 0);
    SkyvaneTest::FakeZoneFrame* fake() const { return m_fake; }
    // Releases the facade, as before sign-in: boards made afterwards have none.
    void dropFacade();

    SkyvaneTest::TempHome home;

private:
    SkyvaneTest::FakeZoneFrame* m_fake = nullptr;
};

// A board of pages of a fixed height, as wide as the view; the scene covers every page.
class TestBoardView : public Lyn::BoardView {
public:
    explicit TestBoardView(double pageHeight = 540, int pages = 1, bool passThrough = false,
                           const QColor& color = Qt::white);

    QPointF convertOffsetToPosition(const Lyn::BoardOffset& offset) const override;
    Lyn::BoardOffset convertPositionToOffset(const QPointF& position, int page) const override;

    using Lyn::BoardView::tabletEvent;
    double pageHeight() const { return m_pageHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const double m_pageHeight;
    const int m_pages;
};

// A board that can show ink only once told so, as a paged board once it is laid out.
class LateBoard : public TestBoardView {
public:
    using TestBoardView::TestBoardView;
    bool isReady() const override { return m_ready; }
    void becomeReady() {
        m_ready = true;
        emit ready();
    }

private:
    bool m_ready = false;
};

// A shown, active 1920 x 1080 board of one 16:9 page under the select tool: layer units equal scene units.
std::unique_ptr<TestBoardView> activeBoard();
// Sends a left-button press, move or release at a scene point straight to an item, as the view would.
void sendMouse(QGraphicsItem* item, QEvent::Type type, const QPointF& scenePoint, TestBoardView* view);

// A plain layer item of a given rectangle that counts squeezes, unsqueezes and removals.
class CountingItem : public Lyn::BoardLayerObject {
public:
    CountingItem(bool squeezable, Lyn::BoardLayer* layer, const QRectF& rect, bool removable = false);

    QRectF rect() const override { return m_rect; }
    void draw(QPainter* painter) override;
    void squeeze() override { ++squeezes; }
    void unsqueeze() override { ++unsqueezes; }
    bool isRemovable() const override { return m_removable; }
    void processRemoving() override;

    QColor fill = QColor(0x48, 0xBD, 0x32, 160);
    int squeezes = 0;
    int unsqueezes = 0;
    int removals = 0;

private:
    QRectF m_rect;
    bool m_removable;
};

// Standard items of the kinds the scene tells apart, with a rectangle.
template <typename Base>
class RectObject : public Base {
public:
    RectObject(Lyn::BoardLayer* layer, const QRectF& rect, quint16 id) : Base(layer), m_rect(rect) {
        this->setObjectId(id);
    }
    QRectF rect() const override { return m_rect; }
    void draw(QPainter* painter) override {
        if (painter) painter->drawRect(m_rect);
    }

private:
    QRectF m_rect;
};

class PlainStandard : public Lyn::BoardStandardObject {
public:
    explicit PlainStandard(Lyn::BoardLayer* layer) : Lyn::BoardStandardObject(false, layer) {}
};

// A shape without geometry of its own: the scene tells shapes apart by their class.
class PlainShape : public Lyn::BoardShapeObject {
public:
    explicit PlainShape(Lyn::BoardLayer* layer) : Lyn::BoardShapeObject(layer) {}
    QVector<QPointF> getPoints() const override { return {}; }
    void setPoints(const QVector<QPointF>&) override {}
    void prepareBorderPen(const QPen&) override {}
    void handleMouseMoveEvent(QGraphicsSceneMouseEvent*) override {}
    void handleMousePressEvent(QGraphicsSceneMouseEvent*) override {}
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}
};

// A text box from the room with a fixed rectangle.
class PlainText : public Lyn::BoardTextObject {
public:
    explicit PlainText(Lyn::BoardLayer* layer)
        : Lyn::BoardTextObject(false, qobject_cast<Lyn::BoardObjectLayer*>(layer)) {}
};

using TextItem = RectObject<PlainText>;
using ShapeItem = RectObject<PlainShape>;
using MediaItem = RectObject<PlainStandard>;

// Pictures that cost much to decode and little to write, for the decode bounds of boards and pastes.
// A PNG of side x side black RGB pixels, written a row at a time (its pixels are never all in memory): a
// file of a few megabytes that decodes to four bytes a pixel.
bool writeHugePng(const QString& path, int side);
// How a hand-made JPEG lays out its scans.
enum class JpegLayout {
    Baseline,          // one scan of all three components: decoded scaled as it is read
    Progressive,       // a DC scan, then an AC scan per component: decoded whole
    ScanPerComponent,  // sequential, one scan per component: decoded whole too
};
// A JPEG of a flat grey picture written by hand, three components at full resolution: under Huffman
// tables of a single one-bit code, every 8 x 8 block is a DC difference of 0 ("0") and an end of block
// ("0"), so even a 108 MP picture is a file of about a megabyte, while it decodes to four bytes a pixel.
QByteArray flatJpeg(const QSize& size, JpegLayout layout);
// A value in kB of this process's /proc/self/status ("VmRSS:", "VmHWM:" for the peak), -1 when unknown.
qint64 statusKb(const char* key);
// Starts the peak ("VmHWM:") again from the current resident size.
bool resetPeakMemory();

// A shown scrolling board of a given size whose local view size is its own; its writing canvas is built.
std::unique_ptr<Lyn::PlainBoardView> plainBoard(int width, int height);
// A mouse event on the view's viewport at a scene point, as the window system would deliver it.
void viewMouse(QGraphicsView* view, QEvent::Type type, const QPointF& scenePoint,
               Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left-button stroke through the points, press at the first, release at the last.
void viewStroke(QGraphicsView* view, const QList<QPointF>& points);
// The widget's own rendering once it shows what ready() looks for: grabbed again, with the events between,
// until it does (repaints and layouts the widget still owes), at most SkyvaneTest::kWaitMs. The last picture
// either way, for the caller's checks.
QImage grabWhen(QWidget* widget, const std::function<bool(const QImage&)>& ready);

// Delivers pen samples the way the canvas does: posted, then handed to the board by the receiver. The
// canvas posts a pen's down and up at the origin; their points are no place on the board.
class PenPoster : public QObject {
public:
    explicit PenPoster(Lyn::BoardView* view) : m_view(view) {}
    void post(Lyn::PenEvent::PenAction action, const QPointF& p1, const QPointF& p2, double width = 1.0);
    // Down at the origin, a written sample along each piece of the points, up at the origin.
    void stroke(const QList<QPointF>& points, double width = 1.0);
    bool event(QEvent* event) override;

private:
    Lyn::BoardView* m_view;
};

// What one scene announced for the room, in order.
struct WritingSpy {
    explicit WritingSpy(Lyn::BoardScene* scene);

    std::vector<Lyn::BoardWritingData> records;
    std::vector<std::pair<qint64, bool>> finishes;
    std::vector<std::pair<qint64, bool>> erases;
    // "erase:<group>", "write:<flags>", "finish:<group>"
    QStringList order;
    QObject context;
};

}  // namespace BoardTest
