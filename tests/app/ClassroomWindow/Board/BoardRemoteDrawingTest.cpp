// Boards of different sizes paired over the relay, and recorded segment bytes applied to a fresh board.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "TestPaths.h"

using namespace BoardTest;

namespace {

class BoardRemoteDrawingTest : public BoardFixture {};

constexpr unsigned int kPeerUid = 4321;

// Little-endian writers for hand-made records.
void put16(QByteArray& bytes, int at, qint16 value) { qToLittleEndian<qint16>(value, bytes.data() + at); }
void put32(QByteArray& bytes, int at, qint32 value) { qToLittleEndian<qint32>(value, bytes.data() + at); }

// Builds a widened segment record of 34 bytes by fixed offsets: flags at 4, page at 5, colour at
// 7, unit at 8, the two points at 12 to 27, width at 28 and uid at 30. Byte 29 stays zero. The
// fields are packed, so page and uid are not aligned, which the byte-wise writers allow for.
QByteArray segmentBytes(quint8 flags, qint16 page, qint8 color, qint32 unit, QPoint a, QPoint b, qint8 width,
                        quint32 uid) {
    QByteArray bytes(34, '\0');
    bytes[0] = 11;
    bytes[1] = 2;
    put16(bytes, 2, 7);
    bytes[4] = static_cast<char>(flags);
    put16(bytes, 5, page);
    bytes[7] = static_cast<char>(color);
    put32(bytes, 8, unit);
    put32(bytes, 12, a.x());
    put32(bytes, 16, a.y());
    put32(bytes, 20, b.x());
    put32(bytes, 24, b.y());
    bytes[28] = static_cast<char>(width);
    put32(bytes, 30, static_cast<qint32>(uid));
    return bytes;
}

QByteArray eraseBytes(quint64 uniqueId) {
    QByteArray bytes(12, '\0');
    bytes[0] = 12;
    bytes[1] = 1;
    put16(bytes, 2, 7);
    // Little-endian order puts the low half, the writer's uid, at bytes 4 to 7 and the unit at
    // bytes 8 to 11.
    qToLittleEndian<quint64>(uniqueId, bytes.data() + 4);
    return bytes;
}

void applySegment(Lyn::BoardScene* scene, const QByteArray& bytes, bool indicate = true) {
    Lyn::GraphWritingWriteEvent event;
    // Copies sizeof(event) bytes whatever the array holds, so the array must be at least that
    // long. The copy also gives the handler a properly aligned struct.
    std::memcpy(&event, bytes.constData(), sizeof(event));
    scene->handleWritingWriteEvent(&event, indicate);
}

bool applyErase(Lyn::BoardScene* scene, const QByteArray& bytes) {
    Lyn::GraphWritingEraseEvent event;
    std::memcpy(&event, bytes.constData(), sizeof(event));
    // The result is the handler's own: true for a stroke that was on the board, false for an id it
    // does not hold.
    return scene->handleWritingEraseEvent(&event, true);
}

QImage renderPage(Lyn::BoardView* view) {
    QImage image(view->width(), view->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target have the same size, so scene units map one to one onto pixels.
    view->getScene()->render(&painter, QRectF(image.rect()), QRectF(0, 0, view->width(), view->height()));
    return image;
}

// Pixels that differ by more than antialiasing can explain, as a share of all pixels.
double differingShare(const QImage& a, const QImage& b) {
    // Images of different size count as wholly different, which fails whatever limit below 1 the
    // caller sets.
    if (a.size() != b.size()) return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest of the three channel differences decides; alpha is ignored. White
            // against (255, 150, 150) gives 105 and counts, white against (200, 200, 200) gives 55
            // and does not.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 96) ++differing;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

}  // namespace

TEST_F(BoardRemoteDrawingTest, StrokesLandWhereTheSenderDrewThem) {
    auto a = plainBoard(1920, 1080);
    auto b = plainBoard(1280, 720);
    auto c = plainBoard(1000, 700);
    BoardRelay relay;
    relay.link(a.get(), {b.get(), c.get()});
    WritingSpy spyB(b->getScene());
    // The local view size is shared by the whole process, so it has to be A's before A turns view
    // points into records.
    BoardRelay::useLocalSize(a.get());
    a->getScene()->setAction(Lyn::ActionWriting);
    viewStroke(a.get(), {QPointF(960, 540), QPointF(1200, 540), QPointF(1440, 810)});
    // Three points make two segments, counted once each although two boards receive them.
    EXPECT_EQ(relay.segmentsRelayed, 2);
    // The relay widens with this process's own user id, so A's first stroke has unit 1 and kOwnUid
    // on the receivers too.
    const quint64 key = (1ull << 32) | kOwnUid;
    Lyn::BoardAbstractWritingUnit* onB = b->getScene()->getWritingLayer()->getUnit(key);
    Lyn::BoardAbstractWritingUnit* onC = c->getScene()->getWritingLayer()->getUnit(key);
    ASSERT_NE(onB, nullptr);
    ASSERT_NE(onC, nullptr);
    // Each axis scales by its own side: B is 2/3 of A both ways; C is 1000/1920 across and 700/1080 down.
    EXPECT_EQ(onB->getSegments().at(0).p1(), QPointF(640, 360));
    EXPECT_EQ(onB->getSegments().at(1).p2(), QPointF(960, 540));
    EXPECT_NEAR(onC->getSegments().at(0).p1().x(), 500, 0.01);
    EXPECT_NEAR(onC->getSegments().at(0).p1().y(), 350, 0.01);
    // The last point is three quarters along both of A's sides: 1440 / 1920 * 1000 is 750 and 810
    // / 1080 * 700 is 525.
    EXPECT_NEAR(onC->getSegments().at(1).p2().x(), 750, 0.01);
    EXPECT_NEAR(onC->getSegments().at(1).p2().y(), 525, 0.01);
    EXPECT_TRUE(onB->isVisible());
    // The writer's pen follows on the receivers.
    Lyn::BoardWritingIndicator* pen = b->getScene()->getWritingIndicator(static_cast<int>(kOwnUid));
    ASSERT_NE(pen, nullptr);
    // The pen stands at the end of the last segment, (1440, 810) scaled by 2/3.
    EXPECT_EQ(pen->pos(), QPointF(960, 540));
    // Nothing the receivers applied went back out.
    EXPECT_TRUE(spyB.order.isEmpty());

    // The stroke erased on A goes on B and C without B announcing it.
    BoardRelay::useLocalSize(a.get());
    // The layer's removal makes the scene signal the erase, which is what sets the relay off; the
    // stroke is gone from B and C when the call returns.
    a->getScene()->getWritingLayer()->removeUnit(key, false, false);
    EXPECT_EQ(relay.erasesRelayed, 1);
    EXPECT_EQ(b->getScene()->getWritingLayer()->getUnit(key), nullptr);
    EXPECT_EQ(c->getScene()->getWritingLayer()->getUnit(key), nullptr);
    EXPECT_TRUE(spyB.erases.empty());
}

TEST_F(BoardRemoteDrawingTest, HoverMovesOnlyTheIndicatorAndThePointerFollows) {
    auto a = plainBoard(1920, 1080);
    auto b = plainBoard(1280, 720);
    BoardRelay relay;
    relay.link(a.get(), {b.get()});
    BoardRelay::useLocalSize(a.get());
    // A hover from (300, 300) to (600, 300). B's pen is expected at the second point scaled by
    // 2/3, (400, 200), with no stroke made.
    a->handlePenEvent(std::make_unique<Lyn::PenEvent>(Lyn::PenEvent::PenHovering, QPointF(300, 300),
                                                      QPointF(600, 300), 100, 1.0)
                          .get());
    EXPECT_EQ(b->getScene()->getWritingLayer()->getUnitCount(), 0);
    Lyn::BoardWritingIndicator* pen = b->getScene()->getWritingIndicator(static_cast<int>(kOwnUid));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->pos(), QPointF(400, 200));

    // Choosing the pointer tool is enough to show the pointer on B; no mouse move is needed for
    // that.
    a->setAction(Lyn::ActionPointer);
    Lyn::BoardMouseIndicator* pointer = b->getScene()->getMouseIndicator();
    EXPECT_TRUE(pointer->isVisible());
    BoardRelay::useLocalSize(a.get());
    // The middle of A is (640, 360) on B, and the pointer's corner lies 16 up and left of it.
    viewMouse(a.get(), QEvent::MouseMove, QPointF(960, 540), Qt::NoButton);
    // Placed in the bounding layer's units.
    EXPECT_EQ(pointer->pos(), b->getScene()->getBoundingLayer()->transformToScaled(QPointF(640 - 16, 360 - 16)));
    a->setAction(Lyn::ActionSelect);
    EXPECT_FALSE(pointer->isVisible());

    // The pointer picture is centred on the point.
    a->getScene()->movePointer(QPointF(100, 100));
    EXPECT_EQ(a->getScene()->getMouseIndicator()->pos(), QPointF(84, 84));
}

// A writer whose member record comes after their first segment is named from the next segment on.
TEST_F(BoardRemoteDrawingTest, AWritersNameFollowsTheirLateMemberRecord) {
    auto b = plainBoard(1280, 720);
    // Emptied before the first segment so that the writer is unknown when their indicator is made.
    setRemoteMembers({});
    applySegment(b->getScene(), segmentBytes(4, 0, 2, 5, QPoint(1000, 1000), QPoint(3000, 1000), 2, kPeerUid));
    Lyn::BoardWritingIndicator* pen = b->getScene()->getWritingIndicator(static_cast<int>(kPeerUid));
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(pen->getName().isEmpty());
    setRemoteMembers({{kPeerUid, member(kPeerUid, Role::Student, "Li Lei")}});
    applySegment(b->getScene(), segmentBytes(4, 0, 2, 5, QPoint(3000, 1000), QPoint(5000, 1000), 2, kPeerUid));
    // The same indicator object is kept and renamed in place, not replaced by a new one.
    EXPECT_EQ(b->getScene()->getWritingIndicator(static_cast<int>(kPeerUid)), pen);
    EXPECT_EQ(pen->getName(), QStringLiteral("Li Lei"));
}

TEST_F(BoardRemoteDrawingTest, RebuiltSegmentsLeaveTheIndicatorsAlone) {
    auto b = plainBoard(1280, 720);
    // With indicate false the stroke is still drawn, but no pen indicator is made for its writer.
    applySegment(b->getScene(), segmentBytes(4, 0, 2, 5, QPoint(1000, 1000), QPoint(3000, 1000), 2, kPeerUid),
                 false);
    EXPECT_EQ(b->getScene()->getWritingLayer()->getUnitCount(), 1);
    EXPECT_EQ(b->getScene()->getWritingIndicator(static_cast<int>(kPeerUid)), nullptr);
    // Id 12345 means unit 0 of uid 12345, which was never drawn here, so the erase reports false.
    EXPECT_FALSE(applyErase(b->getScene(), eraseBytes(12345)));
}

TEST_F(BoardRemoteDrawingTest, RecordedBytesRenderAsTheReference) {
    auto board = plainBoard(1280, 720);
    Lyn::BoardScene* scene = board->getScene();
    // A smart-pen stroke in red (width byte 50: 4 px), a mouse stroke in blue on page 0 (step 3: 8 px),
    // a hover (nothing drawn), a width-0 stroke (drawn at 2 px), a green stroke erased, then a late
    // segment of it (dropped).
    const QList<QByteArray> records = {
        segmentBytes(1, 0, 1, 1, QPoint(1500, 1500), QPoint(6000, 2500), 50, kPeerUid),
        segmentBytes(1, 0, 1, 1, QPoint(6000, 2500), QPoint(9000, 1500), 50, kPeerUid),
        segmentBytes(4, 0, 2, 2, QPoint(1500, 6000), QPoint(5000, 9000), 3, kPeerUid),
        segmentBytes(4, 0, 2, 2, QPoint(5000, 9000), QPoint(9000, 6000), 3, kPeerUid),
        segmentBytes(4, 0, 2, 2, QPoint(9000, 6000), QPoint(12000, 9000), 3, kPeerUid),
        segmentBytes(3, 0, 1, 0, QPoint(15000, 5000), QPoint(17000, 8000), 50, kPeerUid),
        segmentBytes(4, 0, 3, 3, QPoint(11000, 1500), QPoint(18000, 3000), 0, kPeerUid),
        segmentBytes(4, 0, 4, 4, QPoint(2000, 9800), QPoint(17000, 9800), 4, kPeerUid),
    };
    // Order matters: the segments of a stroke have to be applied before its erase, and the late
    // one after it.
    for (const QByteArray& record : records) applySegment(scene, record);
    EXPECT_TRUE(applyErase(scene, eraseBytes((4ull << 32) | kPeerUid)));
    // A further segment of the erased unit 4 must not bring the stroke back.
    applySegment(scene, segmentBytes(4, 0, 4, 4, QPoint(2000, 10000), QPoint(17000, 10000), 4, kPeerUid));
    // Units 1, 2 and 3 remain: the hover made none, and unit 4 is erased. A revived stroke would
    // make this 4.
    EXPECT_EQ(scene->getWritingLayer()->getUnitCount(), 3);
    EXPECT_DOUBLE_EQ(scene->getWritingLayer()->getUnit((3ull << 32) | kPeerUid)->getPenWidth(), 2.0);
    // The writer's pen is not part of the ink.
    if (auto* pen = scene->getWritingIndicator(static_cast<int>(kPeerUid))) pen->hide();

    const QImage rendered = renderPage(board.get());
    const QString out = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/board-display");
    QDir().mkpath(out);
    // Saved before the comparison, so the picture is there to look at when the checks below fail.
    rendered.save(out + QStringLiteral("/recorded-strokes.png"));
    const QString referencePath =
        QStringLiteral(SKYVANE_TEST_SOURCE_DIR) + QStringLiteral("/tests/data/board/recorded-strokes.png");
    const QImage reference(referencePath);
    // A missing or unreadable reference loads as a null image; stopping here names the path
    // instead of reporting a share of 1.0.
    ASSERT_FALSE(reference.isNull()) << referencePath.toStdString();
    // The page has 1280 * 720 = 921600 pixels, so a share under 0.002 lets at most 1843 of them
    // differ.
    EXPECT_LT(differingShare(rendered.convertToFormat(QImage::Format_ARGB32), reference.convertToFormat(QImage::Format_ARGB32)),
              0.002);
}
