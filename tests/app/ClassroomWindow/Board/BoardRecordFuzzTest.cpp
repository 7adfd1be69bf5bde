// Arbitrary segment and erase records fed to a board: whatever arrives, the board keeps drawing and
// never crashes (run under the sanitizers). Random bytes, records with random fields and erases of
// strokes that exist, from a fixed seed so a failure repeats.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <limits>
#include <vector>
#include <random>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"

using namespace BoardTest;

namespace {

class BoardRecordFuzzTest : public BoardFixture {};

}  // namespace

TEST_F(BoardRecordFuzzTest, NoRecordCrashesABoard) {
    auto board = plainBoard(1000, 700);
    Lyn::BoardScene* scene = board->getScene();
    // The engine is shared by every draw below, so adding, removing or reordering one draw changes
    // all records after it. The distributions are also the standard library's own, so another
    // library can give another sequence from the same seed.
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<qint32> any32(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    std::uniform_int_distribution<qint32> near(-2000, 21000);
    std::uniform_int_distribution<int> small(0, 12);
    std::vector<quint64> seen;
    // Each block of five rounds sends four segment records and then one erase, so 16000 segments
    // and 4000 erases in all.
    for (int round = 0; round < 20000; ++round) {
        const int kind = round % 5;
        if (kind == 4 && !seen.empty()) {
            Lyn::GraphWritingEraseEvent erase;
            erase.header.type = 12;
            // The id is picked with repeats and is never taken out of the list, so some erases
            // name a stroke that is already gone.
            erase.uniqueId = static_cast<qint64>(seen[static_cast<size_t>(random() % seen.size())]);
            // About one erase in four gets a random 64-bit id instead, which almost surely names
            // no stroke.
            if (random() % 4 == 0) erase.uniqueId = static_cast<qint64>((static_cast<quint64>(random()) << 32) | random());
            scene->handleWritingEraseEvent(&erase, random() % 2 == 0);
            continue;
        }
        Lyn::GraphWritingWriteEvent record;
        if (kind == 0) {
            unsigned char bytes[sizeof(record)];
            for (unsigned char& b : bytes) b = static_cast<unsigned char>(byte(random));
            // Overwrites the whole record, header included, so even the type and version are noise
            // here.
            std::memcpy(&record, bytes, sizeof(record));
        } else {
            record.header.type = 11;
            record.header.version = 2;
            record.flags = static_cast<quint8>(kind == 1 ? byte(random) : (small(random) % 8));
            // The wild page covers the full 16-bit range: 255 * 256 + 255 is 65535, which becomes
            // -1 in a qint16. The tame page is 0, 1 or 2.
            record.page = static_cast<qint16>(kind == 1 ? byte(random) * 256 + byte(random) : small(random) % 3);
            record.color = static_cast<qint8>(byte(random) - 128);
            // Unit and uid both come from 0 to 12, giving at most 169 stroke ids, so segments pile
            // up on the same strokes and also hit erased ones.
            record.unitId = small(random);
            const bool wild = kind == 1;
            record.x1 = wild ? any32(random) : near(random);
            record.y1 = wild ? any32(random) : near(random);
            record.x2 = wild ? any32(random) : near(random);
            record.y2 = wild ? any32(random) : near(random);
            record.width = static_cast<qint8>(byte(random) - 128);
            record.uid = static_cast<quint32>(small(random));
        }
        scene->handleWritingWriteEvent(&record, random() % 2 == 0);
        // A stroke id holds the unit in the high 32 bits and the uid in the low 32.
        seen.push_back((static_cast<quint64>(static_cast<quint32>(record.unitId)) << 32) | record.uid);
    }
    // Every stroke that stayed still draws.
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(image.rect()), QRectF(0, 0, 1000, 700));
    painter.end();
    EXPECT_GT(scene->getWritingLayer()->getUnitCount(), 0);
}

TEST_F(BoardRecordFuzzTest, AStrokeFarOffTheBoardIsDrawnUncached) {
    auto board = plainBoard(1000, 700);
    Lyn::BoardScene* scene = board->getScene();
    Lyn::GraphWritingWriteEvent record;
    record.header.type = 11;
    record.flags = 4;
    record.unitId = 3;
    record.uid = 8;
    record.x1 = 100;
    record.y1 = 100;
    record.x2 = 900;
    record.y2 = 900;
    scene->handleWritingWriteEvent(&record, false);
    Lyn::BoardAbstractWritingUnit* unit = scene->getWritingLayer()->getUnit((3ull << 32) | 8);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    // Same unit and uid, starting where the first segment ended, so the stroke already looked up
    // grows and the unit pointer stays in use.
    record.x1 = 900;
    record.y1 = 900;
    // Both values still fit a qint32, whose limit is 2147483647. A device-coordinate cache needs a
    // pixmap the size of the item, which a stroke this long cannot have.
    record.x2 = 2000000000;
    record.y2 = -2000000000;
    scene->handleWritingWriteEvent(&record, false);
    EXPECT_EQ(unit->cacheMode(), QGraphicsItem::NoCache);
}
