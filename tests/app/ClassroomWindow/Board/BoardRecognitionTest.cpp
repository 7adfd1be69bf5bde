// Shape recognition with the real plug-in, loaded from lib/skyvane beside bin/ as the program loads
// it: a stroke held still becomes a shape of its colour and peers see the stroke's erase; the loader's
// length limits and sampling; a missing plug-in leaves writing alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <optional>

#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Canvas/Recognizer/Recognizer.h"
#include "ClassroomWindow/Canvas/Recognizer/RecognizerPlugin.h"
#include "RuvLogLines.h"
#include "TestWait.h"

using namespace BoardTest;

namespace {

// Draws strokes on real boards, holds them still and checks whether the recogniser turns them into
// shapes. A writing layer restarts its hope of a shape from a single-shot timer; when that fires,
// the plug-in is given the stroke, and a match adds a shape object and erases the ink here and on
// linked boards. The recogniser is also called directly for its limits and for the plug-in's
// lifetime. The hold time and library path are static overrides, set and undone around each test.
constexpr int kHoldMs = 60;

// Overrides go in after the base fixture is up and come out before it goes down. The path is
// restored here rather than in the test that sets it, so an early ASSERT cannot leave later tests
// without the plug-in.
class BoardRecognitionTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Lyn::BoardWritingLayer::setRecognizeIntervalOverride(kHoldMs);
        // Object ids are handed out after the base of 100, so the first shape a test creates gets
        // 101.
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        Lyn::RecognizerPlugin::setLibraryPathOverride(QString());
        Lyn::BoardWritingLayer::setRecognizeIntervalOverride(0);
        BoardFixture::TearDown();
    }
    // Optional so that capturing starts in SetUp and ends in TearDown instead of lasting as long
    // as the fixture object.
    std::optional<SkyvaneTest::RuvLogLines> log;
};

// An upright rectangle begun downwards, as the mouse gives it: a point every 15 pixels.
QList<QPointF> rectanglePoints(const QPointF& topLeft, double w, double h) {
    const QList<QPointF> corners = {topLeft, topLeft + QPointF(0, h), topLeft + QPointF(w, h),
                                    topLeft + QPointF(w, 0), topLeft};
    QList<QPointF> points{topLeft};
    for (int i = 1; i < corners.size(); ++i) {
        const QPointF a = corners.at(i - 1);
        const QPointF b = corners.at(i);
        // A side is cut into whole steps of about 15 and the last step lands exactly on the
        // corner. A 300 x 180 rectangle takes 12 + 20 + 12 + 20 steps, which with the starting
        // point makes 65 points. A side shorter than 15 would add no point.
        const int steps = static_cast<int>(QLineF(a, b).length() / 15);
        for (int s = 1; s <= steps; ++s) points.append(a + (b - a) * s / steps);
    }
    return points;
}

// A single horizontal segment, so the path's length is the given number and the limits can be
// tested at their edges.
QPainterPath lineOfLength(double length) {
    QPainterPath path(QPointF(10, 10));
    path.lineTo(10 + length, 10);
    return path;
}

}  // namespace

TEST_F(BoardRecognitionTest, ARectangleHeldStillBecomesARectangle) {
    auto a = plainBoard(1920, 1080);
    auto b = plainBoard(1280, 720);
    BoardRelay relay;
    relay.link(a.get(), {b.get()});
    ASSERT_TRUE(Lyn::Recognizer::isPluginLoaded());
    BoardRelay::useLocalSize(a.get());
    const QColor blue = Lyn::castToColor(Lyn::BoardColorBlue);
    Lyn::BoardGlobalData::getInstance()->setWritingColor(blue);
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(4);
    Lyn::BoardScene* scene = a->getScene();
    scene->setAction(Lyn::ActionWriting);
    WritingSpy spy(scene);
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    const QList<QPointF> points = rectanglePoints(QPointF(400, 300), 300, 180);
    viewMouse(a.get(), QEvent::MouseButtonPress, points.first());
    for (int i = 1; i < points.size(); ++i) viewMouse(a.get(), QEvent::MouseMove, points.at(i));
    // A unit's key has the stroke number in the upper 32 bits and the writer's id in the lower 32;
    // this is the first stroke of the board's own user.
    const quint64 key = (1ull << 32) | kOwnUid;
    // The peer must have the stroke before recognition, otherwise its absence further down would
    // prove nothing.
    ASSERT_NE(b->getScene()->getWritingLayer()->getUnit(key), nullptr);
    // Held still.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return added.count() >= 1; }));
    EXPECT_EQ(added.count(), 1);
    // The cast gives null for a different kind of shape, so the next check also covers a wrong
    // recognition.
    auto* shape = qobject_cast<Lyn::BoardRectangleShapeObject*>(added.at(0).at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), 4);
    EXPECT_EQ(shape->getBorderColor(), blue);
    EXPECT_EQ(shape->getBorderWidth(), 4);
    EXPECT_EQ(shape->getObjectId(), 101);
    EXPECT_EQ(shape->getCreatorId(), kOwnUid);
    // A rectangle is stored as two opposite corners, here near (400, 300) and (700, 480). The
    // tolerance of 12 leaves room for the recogniser's own fitting.
    const QVector<QPointF> corners = shape->getPoints();
    ASSERT_EQ(corners.size(), 2);
    EXPECT_NEAR(corners.at(0).x(), 400, 12);
    EXPECT_NEAR(corners.at(0).y(), 300, 12);
    EXPECT_NEAR(corners.at(1).x(), 700, 12);
    EXPECT_NEAR(corners.at(1).y(), 480, 12);
    // The stroke went, here and on the peer's board.
    EXPECT_EQ(scene->getWritingLayer()->getUnit(key), nullptr);
    ASSERT_EQ(spy.erases.size(), 1u);
    EXPECT_EQ(static_cast<quint64>(spy.erases[0].first), key);
    EXPECT_EQ(b->getScene()->getWritingLayer()->getUnit(key), nullptr);
    // The rest of the stroke is over: no more segments and no finish.
    const size_t written = spy.records.size();
    viewMouse(a.get(), QEvent::MouseMove, QPointF(800, 800));
    viewMouse(a.get(), QEvent::MouseButtonRelease, QPointF(800, 800));
    EXPECT_EQ(spy.records.size(), written);
    EXPECT_TRUE(spy.finishes.empty());
}

// A smart-pen rectangle, posted as the canvas posts it (down and up at the origin), held still: it becomes a
// rectangle where the ink is.
TEST_F(BoardRecognitionTest, APenRectangleHeldStillBecomesARectangle) {
    auto board = plainBoard(1920, 1080);
    ASSERT_TRUE(Lyn::Recognizer::isPluginLoaded());
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(4);
    Lyn::BoardScene* scene = board->getScene();
    Lyn::BoardWritingLayer* layer = scene->getWritingLayer();
    // The spy below needs a real timer, so a missing one ends the test here.
    ASSERT_NE(layer->getRecognizeTimer(), nullptr);
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    QSignalSpy tried(layer->getRecognizeTimer(), &QTimer::timeout);
    PenPoster pen(board.get());
    const QList<QPointF> points = rectanglePoints(QPointF(600, 400), 300, 180);
    // The pen's down event carries no usable position. If the origin entered the stroke, the top
    // left corner would not come out near (600, 400).
    pen.post(Lyn::PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    // Each writing event carries a segment from the previous point to the current one, so the ink
    // starts at the first segment and not at the down event.
    for (int i = 1; i < points.size(); ++i) pen.post(Lyn::PenEvent::PenWriting, points.at(i - 1), points.at(i));
    // Held still: the layer has tried once the timer's timeout reached this spy, connected after it.
    ASSERT_TRUE(SkyvaneTest::waitForSignal(tried));
    ASSERT_EQ(added.count(), 1);
    auto* shape = qobject_cast<Lyn::BoardRectangleShapeObject*>(added.at(0).at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(shape, nullptr);
    const QVector<QPointF> corners = shape->getPoints();
    ASSERT_EQ(corners.size(), 2);
    EXPECT_NEAR(corners.at(0).x(), 600, 12);
    EXPECT_NEAR(corners.at(0).y(), 400, 12);
    EXPECT_NEAR(corners.at(1).x(), 900, 12);
    EXPECT_NEAR(corners.at(1).y(), 580, 12);
    EXPECT_EQ(layer->getUnitCount(), 0);
    // The pen lifts after its stroke has already been replaced; the events are processed while the
    // board still exists.
    pen.post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    QCoreApplication::processEvents();
}

// Without rights there is neither a recogniser nor a timer, so the stroke has to stay ink: one
// finish, no erase and no shape.
TEST_F(BoardRecognitionTest, AStudentWithoutRightsGetsNoRecognition) {
    setRole(Role::Student);
    auto board = plainBoard(1920, 1080);
    Lyn::BoardWritingLayer* layer = board->getScene()->getWritingLayer();
    EXPECT_FALSE(layer->hasRecognizer());
    EXPECT_EQ(layer->getRecognizeTimer(), nullptr);
    board->getScene()->setAction(Lyn::ActionWriting);
    QSignalSpy added(board->getScene(), &Lyn::BoardScene::elementAdded);
    WritingSpy spy(board->getScene());
    const QList<QPointF> points = rectanglePoints(QPointF(400, 300), 300, 180);
    viewMouse(board.get(), QEvent::MouseButtonPress, points.first());
    for (int i = 1; i < points.size(); ++i) viewMouse(board.get(), QEvent::MouseMove, points.at(i));
    // Without a recognition timer nothing can replace the stroke: it ends as a stroke.
    viewMouse(board.get(), QEvent::MouseButtonRelease, points.last());
    EXPECT_EQ(spy.finishes.size(), 1u);
    EXPECT_TRUE(spy.erases.empty());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(layer->getUnitCount(), 1);

    // An authorised student has it; switching the board off and on takes it away and back.
    setRole(Role::AuthorizedStudent);
    // The role change alone is not what is checked: the recogniser is dropped when the board is
    // switched off and created again, timer included, when it is switched on.
    board->setAllOperable(false);
    EXPECT_FALSE(layer->hasRecognizer());
    board->setAllOperable(true);
    EXPECT_TRUE(layer->hasRecognizer());
    ASSERT_NE(layer->getRecognizeTimer(), nullptr);
    EXPECT_EQ(layer->getRecognizeTimer()->interval(), kHoldMs);
    // Single shot means one attempt for each time the timer is started, not repeated attempts
    // during a long hold.
    EXPECT_TRUE(layer->getRecognizeTimer()->isSingleShot());
}

TEST_F(BoardRecognitionTest, LengthLimitsAndSampling) {
    Lyn::Recognizer recognizer;
    ASSERT_TRUE(Lyn::Recognizer::isPluginLoaded());
    struct Case {
        double length;
        bool sent;
        int points;
    };
    // Both limits are inclusive: 50 and 5000 are sent, 49.9 and 5000.5 are not. One point is taken
    // every 2 units from the start, the end excluded: 0, 2, ... 48 makes 25 for length 50, and 51
    // adds the one at 50 for 26.
    const Case cases[] = {{49.9, false, 0}, {5000.5, false, 0}, {50, true, 25}, {51, true, 26}, {5000, true, 2500}};
    for (const Case& c : cases) {
        // The counter is static and keeps growing, so the difference around the call is compared
        // and not its value.
        const int before = Lyn::Recognizer::getExecuteCount();
        recognizer.recognize(lineOfLength(c.length));
        EXPECT_EQ(Lyn::Recognizer::getExecuteCount() - before, c.sent ? 1 : 0) << c.length;
        // After a refused path the last point count would still be that of an earlier call, so it
        // is read only when the path was sent.
        if (c.sent) {
            EXPECT_EQ(Lyn::Recognizer::getLastInputPointCount(), c.points) << c.length;
        }
    }
    // A straight line comes back as a line, in the path's own coordinates.
    const Lyn::RecognizerResult line = recognizer.recognize(lineOfLength(400));
    EXPECT_EQ(line.type, 1);
    ASSERT_EQ(line.points.size(), 2);
    // The path starts at (10, 10), so a result near 10 rather than 0 shows that the points were
    // not left relative to the stroke's own corner.
    EXPECT_NEAR(line.points.at(0).y(), 10, 1);
    EXPECT_NEAR(line.points.at(0).x(), 10, 2);
}

TEST_F(BoardRecognitionTest, TheLastRecognizerUnloadsThePlugin) {
    auto first = std::make_unique<Lyn::Recognizer>();
    auto second = std::make_unique<Lyn::Recognizer>();
    // The count is shared by all recognisers in the process, so 2 also requires that no board from
    // an earlier test still holds one.
    EXPECT_EQ(Lyn::Recognizer::getRecognizerCount(), 2);
    first.reset();
    // The plug-in is shared and counted: dropping one of two users must leave it loaded and
    // working for the other, and the last one out unloads it.
    EXPECT_TRUE(Lyn::Recognizer::isPluginLoaded());
    EXPECT_NE(second->recognize(lineOfLength(400)).type, -1);
    second.reset();
    EXPECT_FALSE(Lyn::Recognizer::isPluginLoaded());
    EXPECT_EQ(Lyn::Recognizer::getRecognizerCount(), 0);
}

TEST_F(BoardRecognitionTest, WithoutThePluginWritingIsUnchanged) {
    const QString missing = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/skyvane/libGone.so.1.0.0");
    // The override has to be in place before the board is built, because building it already tries
    // to load the plug-in and logs the failure.
    Lyn::RecognizerPlugin::setLibraryPathOverride(missing);
    auto board = plainBoard(1920, 1080);
    QStringList warnings;
    for (const QString& line : log->lines()) {
        if (line.contains(QStringLiteral("[Plugin] Recognizer Module Missing!"))) warnings << line;
    }
    // Exactly one warning is expected for the one board, and it must name the library file and
    // carry the loader's error text.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("libGone.so.1.0.0"))) << warnings.at(0).toStdString();
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("m_library->errorString()="))) << warnings.at(0).toStdString();
    EXPECT_FALSE(Lyn::Recognizer::isPluginLoaded());

    Lyn::BoardScene* scene = board->getScene();
    scene->setAction(Lyn::ActionWriting);
    WritingSpy spy(scene);
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    const QList<QPointF> points = rectanglePoints(QPointF(400, 300), 300, 180);
    viewMouse(board.get(), QEvent::MouseButtonPress, points.first());
    for (int i = 1; i < points.size(); ++i) viewMouse(board.get(), QEvent::MouseMove, points.at(i));
    // Held still until the layer has tried to recognise the stroke: its timer's timeout reached the
    // layer before this spy, connected later.
    ASSERT_NE(scene->getWritingLayer()->getRecognizeTimer(), nullptr);
    QSignalSpy tried(scene->getWritingLayer()->getRecognizeTimer(), &QTimer::timeout);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(tried));
    viewMouse(board.get(), QEvent::MouseButtonRelease, points.last());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(spy.finishes.size(), 1u);
    // Each move adds one segment and the press none, so 65 points give 64 records. The release at
    // the last point adds no further segment.
    EXPECT_EQ(spy.records.size(), static_cast<size_t>(points.size() - 1));
    EXPECT_EQ(scene->getWritingLayer()->getUnitCount(), 1);
}
