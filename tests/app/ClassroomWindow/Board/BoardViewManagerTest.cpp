// The board registry: one view per board id, the newest registered one kept when an older view of the
// id goes, and the tool chosen for every board reaching boards made later. (What the class window hands
// the registry, ink and board entries alike, is tested through the window: ClassroomBoardDispatchTest.)
#include <memory>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"

namespace BoardTest {
namespace {

class BoardViewManagerTest : public BoardFixture {
protected:
    Lyn::BoardViewManager* manager() const { return Lyn::BoardViewManager::getInstance(); }
};

TEST_F(BoardViewManagerTest, ReplacedViewsStayRegisteredWhenTheOldOneGoes) {
    auto first = std::make_unique<TestBoardView>();
    first->setId(4);
    TestBoardView second;
    second.setId(4);
    EXPECT_EQ(manager()->getBoard(4), &second);
    first.reset();
    EXPECT_EQ(manager()->getBoard(4), &second);
    manager()->reset();
    EXPECT_EQ(manager()->getBoard(4), nullptr);
    manager()->setAction(Lyn::ActionWriting);
    TestBoardView third;
    third.setId(5);
    EXPECT_EQ(third.getAction(), Lyn::ActionWriting);
    manager()->setAction(Lyn::ActionNone);
}

}  // namespace
}  // namespace BoardTest
