/*
 * Tests for the small widgets: tab bar, clickable widget, progress bar and combo box with its
 * proxy style. The suite sets the program skin up once, because several expected colours are skin
 * translations. Clicks are synthetic press and release pairs whose effect is read through signal
 * spies. Progress and popup geometry are checked against computed values, and the progress bar's
 * painting against pixels of a rendered image.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cstdlib>

#include "Common/ui/PClickedWidget.h"
#include "Common/ui/PComboBox.h"
#include "Common/ui/PHTabBar.h"
#include "Common/ui/PHTabBarItemWidget.h"
#include "Common/ui/PProgressBar.h"
#include "Common/ui/PProxyStyle.h"
#include "Common/ui/RORirode.h"
#include "UiTestSupport.h"

namespace {

class SmallWidgetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    // Press and release land on the same point near the top left corner, so the target needs to be
    // larger than 2 x 2.
    static void click(QWidget* w) {
        UiTest::press(w, QPoint(2, 2));
        UiTest::release(w, QPoint(2, 2));
    }
};

TEST_F(SmallWidgetsTest, SingleTabIsAPlainTitle) {
    // A lone tab has nothing to switch to, so it looks like a title: arrow cursor, grey text and
    // an underline colour with alpha 0.
    PHTabBar bar({{3, QStringLiteral("用户列表")}});
    ASSERT_EQ(bar.items().size(), 1);
    PHTabBarItemWidget* tab = bar.items().first();
    EXPECT_EQ(bar.maximumHeight(), 36);
    EXPECT_EQ(tab->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(tab->label()->styleSheet().contains(QStringLiteral("#666666")));
    EXPECT_TRUE(tab->underline()->styleSheet().contains(QStringLiteral("#00000000")));
    QSignalSpy changed(&bar, &PHTabBar::sigCurrentChanged);
    // The bar still records the id and emits the signal, but the tab does not take the selected
    // look.
    bar.setCurrentId(3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bar.currentId(), 3);
    EXPECT_FALSE(tab->isSelected());
}

TEST_F(SmallWidgetsTest, ClickingATabChoosesItOnce) {
    PHTabBar bar({{1, QStringLiteral("用户列表")}, {2, QStringLiteral("学生列表")}});
    QSignalSpy changed(&bar, &PHTabBar::sigCurrentChanged);
    PHTabBarItemWidget* second = bar.items().at(1);
    click(second);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the tab's id, 2, not its position, which is 1.
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(bar.items().at(0)->isSelected());
    // The chosen colour is the skin's for the default accent.
    EXPECT_TRUE(second->label()->styleSheet().contains(QStringLiteral("#FF6A00")));
    // Clicking the tab that is already current must not emit the signal again.
    click(second);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SmallWidgetsTest, SecondTabSwitchesToPointingHand) {
    // The first tab starts alone, with the arrow cursor. Adding a second one has to update the
    // existing tab too, so the loop checks both.
    PHTabBar bar({{1, QStringLiteral("A")}});
    bar.addItem({2, QStringLiteral("B")});
    for (PHTabBarItemWidget* tab : bar.items()) EXPECT_EQ(tab->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(SmallWidgetsTest, ClickedWidgetCountsLeftPressWithAnyRelease) {
    PClickedWidget widget;
    widget.resize(20, 20);
    widget.setId(5);
    QSignalSpy clicked(&widget, &PClickedWidget::sigCliked);
    UiTest::press(&widget, QPoint(3, 3));
    // The release point is far outside the 20 x 20 widget and still counts: only the left press
    // decides, unlike PUClickeWidget, which checks the release position.
    UiTest::release(&widget, QPoint(300, 300));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 5);
    EXPECT_EQ(clicked.at(0).at(1).toUuid(), widget.getUuuid());
    UiTest::press(&widget, QPoint(3, 3), Qt::RightButton);
    UiTest::release(&widget, QPoint(3, 3), Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_StyledBackground));
    EXPECT_EQ(widget.getInfo().uuid, widget.getUuuid());
}

TEST_F(SmallWidgetsTest, ProgressFillFollowsValueAndGuardsEmptyRanges) {
    struct Case {
        int minimum, maximum, value, fill;
    };
    // The fill is the value's share of the 200 pixel width, rounded: 1 of 3 gives 66.67, so 67.
    // The ranges 0..0 and 5..5 have no span to divide by and must give 0.
    const Case cases[] = {
        {0, 3, 1, 67}, {0, 100, 100, 200}, {0, 100, 0, 0}, {0, 0, 0, 0}, {5, 5, 5, 0},
    };
    for (const Case& c : cases) {
        PProgressBar bar;
        bar.resize(200, 8);
        bar.setRange(c.minimum, c.maximum);
        bar.setValue(c.value);
        EXPECT_EQ(bar.fillWidth(), c.fill) << c.minimum << ".." << c.maximum << " @" << c.value;
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar.render(&image);
        // The painted fill: the skin's gradient up to the fill width, the skin's track colour after it.
        const QColor track(RORirode::getStyleColor(QStringLiteral("#DAE2EC")));
        const QColor from(RORirode::getStyleColor(QStringLiteral("#34BFCE")));
        const QColor to(RORirode::getStyleColor(QStringLiteral("#22DB88")));
        // A gradient channel may rise or fall between its two end colours, hence min and max; 3
        // levels of slack absorb rounding.
        const auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 3 && v <= std::max(a, b) + 3; };
        // Compares the sum of the three channel differences, so 6 is the allowance for the whole
        // colour.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 6;
        };
        const int middleRow = bar.height() / 2;
        // A fill of 0 has no painted part to sample. For a fill of 67 the sample is taken at x =
        // 33, well inside it.
        if (c.fill > 8) {
            const QColor filled = image.pixelColor(c.fill / 2, middleRow);
            EXPECT_TRUE(between(filled.red(), from.red(), to.red()) && between(filled.green(), from.green(), to.green()) &&
                        between(filled.blue(), from.blue(), to.blue()))
                << c.value << ": " << filled.name().toStdString();
            EXPECT_FALSE(near(filled, track)) << c.value;
        }
        // A full bar leaves no track to look at. Otherwise the sample lies halfway between the end
        // of the fill and the right edge: (67 + 200) / 2 = 133.
        if (c.fill < 192) {
            const QColor rest = image.pixelColor((c.fill + bar.width()) / 2, middleRow);
            EXPECT_TRUE(near(rest, track)) << c.value << ": " << rest.name().toStdString();
        }
    }
    PProgressBar reset;
    reset.resize(200, 8);
    reset.reset();  // value below the minimum
    // A value under the minimum must give an empty bar, not a negative width.
    EXPECT_EQ(reset.fillWidth(), 0);
}

TEST_F(SmallWidgetsTest, ComboStyleOpensAPlainListBelowTheBox) {
    PProxyStyle style(PProxyStyle::ComboBox);
    QComboBox box;
    box.resize(120, 30);
    // 0 asks Qt for a plain drop-down list instead of a menu-like popup laid over the box.
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &box), 0);
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The unmodified proxy style supplies the reference rectangle, so the expectation follows
    // whatever platform style the tests run on.
    const QRect base =
        QProxyStyle().subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, &box);
    const QRect popup = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, &box);
    // Qt places the plain list below this rectangle: it stays on the box (the list's own placement is
    // checked on a real display).
    EXPECT_EQ(popup, QRect(0, base.top(), base.width() + 16, base.height()));
    // Only the popup rectangle is adjusted; other parts, such as the arrow, have to pass through
    // unchanged.
    const QRect arrow = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
    EXPECT_EQ(arrow, QProxyStyle().subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box));
}

TEST_F(SmallWidgetsTest, ComboBoxUsesItsOwnListWithoutShadow) {
    PComboBox box;
    box.addItems({QStringLiteral("机构一"), QStringLiteral("机构二")});
    EXPECT_EQ(box.view()->objectName(), QStringLiteral("comboBoxListView"));
    // The view sits inside the popup's container widget, and the window flag belongs to that
    // container. The assertion stops the test before a null parent is dereferenced.
    ASSERT_NE(box.view()->parentWidget(), nullptr);
    EXPECT_TRUE(box.view()->parentWidget()->windowFlags() & Qt::NoDropShadowWindowHint);
}

}  // namespace
