/*
 * Prepares the process-wide board state for a test case, builds real views and feeds them input,
 * and makes pictures and memory readings for decode checks. The fixture rebuilds the facade around
 * a recording fake before a case and takes it down afterwards. Mouse helpers deliver
 * synchronously, either to one item or through the viewport, while pen samples are posted and
 * reach the board only once events are processed. The local view size and the board tables outlive
 * a case, which is why the fixture sets them again.
 */
#include "BoardTestSupport.h"

#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QTest>
#include <QtEndian>
#include <initializer_list>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"

namespace BoardTest {

Parlo::UserInfo member(unsigned int uid, Role role, const std::string& nick) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = role == Role::Teacher ? static_cast<uint32_t>(Parlo::ezone_teacher)
                                          : static_cast<uint32_t>(Parlo::ezone_student);
    // Only an authorized student carries the state bit; a teacher is told apart by identity alone.
    info.state_bits = role == Role::AuthorizedStudent ? static_cast<uint32_t>(Parlo::UserStateAuth) : 0u;
    info.nick_name = nick;
    return info;
}

void BoardFixture::SetUp() {
    // The uid must equal kOwnUid, since setRole reports the local member under that constant.
    PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
    PCourseManager::getInstance()->uninitialize();
    SkyvaneTest::FakeZoneFrame::resetFactory();
    // The old facade goes before Init, and the fake is fetched only after it, so that m_fake is
    // the one this case's facade uses.
    Lyn::ZoneFrameWrapper::DestroyInstance();
    ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/pen-logs")));
    m_fake = SkyvaneTest::FakeZoneFrame::current();
    // A failed assertion here skips the test body, but gtest still runs TearDown, which therefore
    // checks m_fake for null.
    ASSERT_NE(m_fake, nullptr);
    setRole(Role::Teacher);
    // Inside a room: what the boards send goes out at once.
    m_fake->setResult("get_status", 2);
    // Calls recorded during the set-up are dropped, so a case sees only its own.
    m_fake->clearCalls();
    Lyn::BoardViewManager::getInstance()->reset();
    Lyn::BoardEventHandler::setSynchronizationFinished(true);
    Lyn::SetLocalViewSize(1920, 1080);
    Lyn::BoardGlobalData::getInstance()->reset();
    Lyn::BoardScene::resetUploadNotifiers();
    Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionNone);
}

void BoardFixture::TearDown() {
    // Work still queued in the fake has to end before the facade under it is released.
    if (m_fake) m_fake->waitIdle();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    SkyvaneTest::FakeZoneFrame::resetFactory();
    Lyn::BoardGlobalData::getInstance()->reset();
    Lyn::BoardScene::resetUploadNotifiers();
}

void BoardFixture::dropFacade() {
    if (m_fake) m_fake->waitIdle();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    // With the pointer cleared, TearDown skips the wait. The role and member setters use it
    // unchecked, so they must not be called after this.
    m_fake = nullptr;
}

void BoardFixture::setRole(Role role) { m_fake->setLocalUser(member(kOwnUid, role, "me")); }

void BoardFixture::setRemoteMembers(const std::map<unsigned int, Parlo::UserInfo>& members, int result) {
    m_fake->setRemoteUsers(members, result);
}

TestBoardView::TestBoardView(double pageHeight, int pages, bool passThrough, const QColor& color)
    : Lyn::BoardView(passThrough, color, nullptr), m_pageHeight(pageHeight), m_pages(pages) {}

// With pages 540 high, page 1 and offset y 40 give a board y of 580.
QPointF TestBoardView::convertOffsetToPosition(const Lyn::BoardOffset& offset) const {
    return QPointF(offset.offset.x(), offset.page * m_pageHeight + offset.offset.y());
}

Lyn::BoardOffset TestBoardView::convertPositionToOffset(const QPointF& position, int page) const {
    Lyn::BoardOffset result;
    // Page -1 asks for the page under the point: y 580 over 540 gives page 1 with offset 40. The
    // cast truncates towards zero, so y -10 stays on page 0 with a negative offset. A given page
    // is kept even if the point lies outside it: page 0 gives offset 580. A height of 0 means page
    // 0, which avoids the division.
    const int chosen = page == -1 ? (m_pageHeight == 0 ? 0 : static_cast<int>(position.y() / m_pageHeight)) : page;
    result.page = static_cast<qint16>(chosen);
    result.offset = QPointF(position.x(), position.y() - chosen * m_pageHeight);
    return result;
}

void TestBoardView::resizeEvent(QResizeEvent* event) {
    Lyn::BoardView::resizeEvent(event);
    // The scene takes its width from the view, so it has to be set again at a resize; the height
    // depends on the pages alone.
    if (getScene()) getScene()->setSceneRect(0, 0, width(), m_pages * m_pageHeight);
}

std::unique_ptr<TestBoardView> activeBoard() {
    auto view = std::make_unique<TestBoardView>(1080, 1);
    // At 16:9 a page 1080 high is 1920 wide, so it fills the view exactly.
    view->setPageDetail(1, 16.0 / 9);
    view->resize(1920, 1080);
    view->show();
    // ASSERT macros need a function returning void, so a failure here is recorded and the view is
    // returned all the same.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Items have the focus only in an active scene.
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->getScene()->setAction(Lyn::ActionSelect);
    return view;
}

// Hit testing and the mouse grabber are bypassed: the item gets the event even when the point is
// outside it.
void sendMouse(QGraphicsItem* item, QEvent::Type type, const QPointF& scenePoint, TestBoardView* view) {
    QGraphicsSceneMouseEvent event(type);
    event.setWidget(view->viewport());
    // As in Qt's own events, button() names what changed and buttons() what is held: a move has
    // none changed and left held, a release has left changed and none held.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePoint);
    // The last position equals the current one, so a handler that works from their difference sees
    // no movement.
    event.setLastScenePos(scenePoint);
    event.setPos(item->mapFromScene(scenePoint));
    event.setAccepted(false);
    view->getScene()->sendEvent(item, &event);
}

CountingItem::CountingItem(bool squeezable, Lyn::BoardLayer* layer, const QRectF& rect, bool removable)
    : Lyn::BoardLayerObject(squeezable, layer), m_rect(rect), m_removable(removable) {
    setFlag(QGraphicsItem::ItemIsSelectable);
}

void CountingItem::draw(QPainter* painter) {
    if (!painter) return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(m_rect);
}

void CountingItem::processRemoving() { ++removals; }

std::unique_ptr<Lyn::PlainBoardView> plainBoard(int width, int height) {
    // This size is process-wide and stays after the view is gone, until the fixture's next SetUp
    // puts 1920 x 1080 back.
    Lyn::SetLocalViewSize(width, height);
    auto view = std::make_unique<Lyn::PlainBoardView>(nullptr);
    view->resize(width, height);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The writing layer builds its canvas once the event loop runs.
    QCoreApplication::processEvents();
    return view;
}

void viewMouse(QGraphicsView* view, QEvent::Type type, const QPointF& scenePoint, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
    // The mapping rounds to whole viewport pixels, so a fractional scene point may arrive slightly
    // shifted.
    const QPointF local = view->mapFromScene(scenePoint);
    // For a move, the button argument is the one held down; passing NoButton makes it a hover.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent event(type, local, view->viewport()->mapToGlobal(local.toPoint()), changed, held, modifiers);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

void viewStroke(QGraphicsView* view, const QList<QPointF>& points) {
    if (points.isEmpty()) return;
    viewMouse(view, QEvent::MouseButtonPress, points.first());
    // Three points give a press, two moves and a release, the release repeating the last point. A
    // single point is a click without moves.
    for (int i = 1; i < points.size(); ++i) viewMouse(view, QEvent::MouseMove, points.at(i));
    viewMouse(view, QEvent::MouseButtonRelease, points.last());
}

QImage grabWhen(QWidget* widget, const std::function<bool(const QImage&)>& ready) {
    QImage picture;
    SkyvaneTest::waitUntil([&] {
        // Posted repaints and layouts are delivered first, so the grab shows their result.
        QCoreApplication::sendPostedEvents();
        picture = widget->grab().toImage();
        return ready(picture);
    });
    return picture;
}

void PenPoster::post(Lyn::PenEvent::PenAction action, const QPointF& p1, const QPointF& p2, double width) {
    // The event queue takes ownership of the event, so it must be on the heap. Nothing reaches the
    // board until events are processed.
    QCoreApplication::postEvent(this, new Lyn::PenEvent(action, p1, p2, 100, width));
}

void PenPoster::stroke(const QList<QPointF>& points, double width) {
    post(Lyn::PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    // Points A, B and C give the pieces A-B and B-C. With fewer than two points only the down and
    // the up are posted.
    for (int i = 1; i < points.size(); ++i) post(Lyn::PenEvent::PenWriting, points.at(i - 1), points.at(i), width);
    post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
}

bool PenPoster::event(QEvent* event) {
    // The type check is what makes the cast below valid; other events keep QObject's handling.
    if (event->type() != Lyn::PenEvent::kType) return QObject::event(event);
    m_view->handlePenEvent(static_cast<Lyn::PenEvent*>(event));
    return true;
}

WritingSpy::WritingSpy(Lyn::BoardScene* scene) {
    // The context object ties the connection to the spy's life. As the last member it is destroyed
    // first, which disconnects the lambdas before the lists they fill are gone.
    QObject::connect(scene, &Lyn::BoardScene::writingWrited, &context, [this](const Lyn::BoardWritingData& data) {
        records.push_back(data);
        order << QStringLiteral("write:%1").arg(data.flags);
    });
    QObject::connect(scene, &Lyn::BoardScene::sigWriteFinished, &context, [this](qint64 id, bool group) {
        finishes.emplace_back(id, group);
        order << QStringLiteral("finish:%1").arg(group);
    });
    QObject::connect(scene, &Lyn::BoardScene::writingErased, &context, [this](qint64 id, bool group) {
        erases.emplace_back(id, group);
        order << QStringLiteral("erase:%1").arg(group);
    });
}

bool writeHugePng(const QString& path, int side) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A PNG chunk is length, type, data and CRC: the length counts the data alone, while the CRC
    // covers type and data.
    const auto chunk = [&file](const char* type, const QByteArray& data) {
        QByteArray head(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(data.size()), head.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                                           static_cast<uInt>(body.size()))),
                              crc.data());
        file.write(head + body + crc);
    };
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Width and height take the first eight bytes; the zeros left at the end select the standard
    // compression and filtering without interlace.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(side), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(side), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    chunk("IHDR", header);
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK) return false;
    const QByteArray row(1 + 3 * side, '\0');  // filter byte 0, then the row's pixels
    QByteArray out(1 << 20, '\0');
    QByteArray data;
    // One pass more than there are rows: with side 2, passes 0 and 1 feed rows and pass 2 feeds
    // nothing but finishes the stream.
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer may mean that more is waiting, so deflate runs again until it
        // leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(out.constData(), out.size() - static_cast<int>(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", data);
    chunk("IEND", QByteArray());
    return file.error() == QFileDevice::NoError;
}

QByteArray flatJpeg(const QSize& size, JpegLayout layout) {
    QByteArray out;
    const auto u8 = [&out](int v) { out.append(static_cast<char>(v & 0xFF)); };
    const auto u16 = [&u8](int v) {
        u8(v >> 8);
        u8(v);
    };
    const auto segment = [&](int marker, const QByteArray& body) {
        u8(0xFF);
        u8(marker);
        // The length counts its own two bytes but not the marker: a body of 65 bytes is announced
        // as 67.
        u16(body.size() + 2);
        out.append(body);
    };
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray b;
        for (int v : values) b.append(static_cast<char>(v & 0xFF));
        return b;
    };
    // Entropy-coded data of so many zero bits, padded with ones to the byte.
    const auto zeroBits = [&out](qint64 bits) {
        // For 20 bits this writes two zero bytes and then 0x0F, four zero bits followed by four
        // ones.
        out.append(QByteArray(static_cast<int>(bits / 8), '\0'));
        if (bits % 8 != 0) out.append(static_cast<char>(0xFF >> (bits % 8)));
    };
    // Partial blocks count as whole ones: 17 x 9 pixels need 3 x 2 = 6 blocks per component.
    const qint64 blocks = static_cast<qint64>((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    u8(0xFF);
    u8(0xD8);
    segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));  // one quantisation table of ones
    const int frame = layout == JpegLayout::Progressive ? 0xC2 : 0xC0;
    // Height comes before width, high byte first; bytes() keeps the low eight bits of a value, so
    // both sides must fit 16 bits. Sampling 0x11 gives the three components equal resolution and
    // so equal block counts.
    segment(frame, bytes({8, size.height() >> 8, size.height(), size.width() >> 8, size.width(), 3, 1, 0x11, 0, 2,
                          0x11, 0, 3, 0x11, 0}));
    QByteArray counts(16, '\0');
    counts[0] = 1;  // one code, of one bit ...
    segment(0xC4, QByteArray(1, '\x00') + counts + QByteArray(1, '\0'));  // ... for DC category 0
    segment(0xC4, QByteArray(1, '\x10') + counts + QByteArray(1, '\0'));  // ... for the end of block
    switch (layout) {
        case JpegLayout::Baseline:
            segment(0xDA, bytes({3, 1, 0, 2, 0, 3, 0, 0, 63, 0}));
            // Two bits per block and component: 6 blocks give 36 bits, written as four zero bytes
            // and 0x0F.
            zeroBits(blocks * 3 * 2);
            break;
        case JpegLayout::ScanPerComponent:
            for (int component = 1; component <= 3; ++component) {
                segment(0xDA, bytes({1, component, 0, 0, 63, 0}));
                zeroBits(blocks * 2);
            }
            break;
        case JpegLayout::Progressive:
            // The DC scan covers coefficient 0 only, so a block costs one bit per component.
            segment(0xDA, bytes({3, 1, 0, 2, 0, 3, 0, 0, 0, 0}));
            zeroBits(blocks * 3);
            for (int component = 1; component <= 3; ++component) {
                // Progressive AC scans may hold only one component. Coefficients 1 to 63 are
                // empty, leaving one end-of-block bit per block.
                segment(0xDA, bytes({1, component, 0, 1, 63, 0}));
                zeroBits(blocks);
            }
            break;
    }
    u8(0xFF);
    u8(0xD9);
    return out;
}

qint64 statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Linux takes a 5 written here as a request to reset the peak, so call this just before the
    // work to be measured.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace BoardTest
