#include "BoardTestSupport.h"

#include <QByteArray>
#include <QGraphicsSceneMouseEvent>
#include <QTest>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"

namespace BoardTest {

Parlo::UserInfo member(unsigned int uid, Role role, const std::string& nick) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = role == Role::Teacher ? static_cast<uint32_t>(Parlo::ezone_teacher)
                                          : static_cast<uint32_t>(Parlo::ezone_student);
    info.state_bits = role == Role::AuthorizedStudent ? static_cast<uint32_t>(Parlo::UserStateAuth) : 0u;
    info.nick_name = nick;
    return info;
}

void BoardFixture::SetUp() {
    PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
    PCourseManager::getInstance()->uninitialize();
    SkyvaneTest::FakeZoneFrame::resetFactory();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/pen-logs")));
    m_fake = SkyvaneTest::FakeZoneFrame::current();
    ASSERT_NE(m_fake, nullptr);
    setRole(Role::Teacher);
    m_fake->clearCalls();
    Lyn::SetLocalViewSize(1920, 1080);
    Lyn::BoardGlobalData::getInstance()->reset();
    Lyn::BoardScene::resetUploadNotifiers();
    Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionNone);
}

void BoardFixture::TearDown() {
    if (m_fake) m_fake->waitIdle();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    SkyvaneTest::FakeZoneFrame::resetFactory();
    Lyn::BoardGlobalData::getInstance()->reset();
    Lyn::BoardScene::resetUploadNotifiers();
}

void BoardFixture::setRole(Role role) { m_fake->setLocalUser(member(kOwnUid, role, "me")); }

void BoardFixture::setRemoteMembers(const std::map<unsigned int, Parlo::UserInfo>& members, int result) {
    m_fake->setRemoteUsers(members, result);
}

TestBoardView::TestBoardView(double pageHeight, int pages, bool passThrough, const QColor& color)
    : Lyn::BoardView(passThrough, color, nullptr), m_pageHeight(pageHeight), m_pages(pages) {}

QPointF TestBoardView::convertOffsetToPosition(const Lyn::BoardOffset& offset) const {
    return QPointF(offset.offset.x(), offset.page * m_pageHeight + offset.offset.y());
}

Lyn::BoardOffset TestBoardView::convertPositionToOffset(const QPointF& position, int page) const {
    Lyn::BoardOffset result;
    const int chosen = page == -1 ? (m_pageHeight == 0 ? 0 : static_cast<int>(position.y() / m_pageHeight)) : page;
    result.page = static_cast<qint16>(chosen);
    result.offset = QPointF(position.x(), position.y() - chosen * m_pageHeight);
    return result;
}

void TestBoardView::resizeEvent(QResizeEvent* event) {
    Lyn::BoardView::resizeEvent(event);
    if (getScene()) getScene()->setSceneRect(0, 0, width(), m_pages * m_pageHeight);
}

std::unique_ptr<TestBoardView> activeBoard() {
    auto view = std::make_unique<TestBoardView>(1080, 1);
    view->setPageDetail(1, 16.0 / 9);
    view->resize(1920, 1080);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Items have the focus only in an active scene.
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->getScene()->setAction(Lyn::ActionSelect);
    return view;
}

void sendMouse(QGraphicsItem* item, QEvent::Type type, const QPointF& scenePoint, TestBoardView* view) {
    QGraphicsSceneMouseEvent event(type);
    event.setWidget(view->viewport());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePoint);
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

}  // namespace BoardTest
