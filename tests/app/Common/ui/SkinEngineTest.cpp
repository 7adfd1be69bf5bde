/*
 * Tests for the program's skin: colour translation, picture loading, and the widgets that draw
 * themselves from both. The skin style is static state behind RORirode, so the fixture sets the
 * program skin up once for the suite and puts the orange style back after each test. Picture tests
 * write small SVG and PNG files into the fixture's temporary directory and hand over their paths.
 * Painting tests render a widget into an image and read single pixels, while event tests send
 * synthetic mouse, enter and leave events and compare status and signals.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Common/ui/MaskLayerWidget.h"
#include "Common/ui/PUButton.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/PUDialog.h"
#include "Common/ui/PUIconButton.h"
#include "Common/ui/PUStatusImageObject.h"
#include "Common/ui/PUWidget.h"
#include "Common/ui/RORirode.h"
#include "UiTestSupport.h"
#include "TestWait.h"

namespace {

// Counts the polish calls a widget's style receives.
class PolishCounter : public QProxyStyle {
public:
    using QProxyStyle::polish;
    // Counts first, then forwards, so the widget is still polished as usual. Overriding one
    // overload hides the others, which is why the using declaration above brings them back.
    void polish(QWidget* widget) override {
        ++count;
        QProxyStyle::polish(widget);
    }
    int count = 0;
};

// GoogleTest builds a new fixture object per test, so each test starts with its own empty
// directory; only the static skin state carries over.
class SkinEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    // A test that switches to the default skin would otherwise leave the following tests without
    // colour translation, and their expected #FF6A00 would not appear.
    void TearDown() override { RORirode::setSkinStyle(PUDefines::SkinStyleOrange); }

    // Both placeholders occur twice in the text, and each arg() call replaces every occurrence of
    // its number, so the root element and the rectangle get the same size. The QFile closes when
    // it goes out of scope, so the data is on disk before the caller uses the path.
    QString writeSvg(const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                  "<rect width=\"%1\" height=\"%2\" fill=\"#FF0000\"/></svg>")
                       .arg(w)
                       .arg(h)
                       .toUtf8());
        return path;
    }
    // QImage::save picks the file format from the suffix, so the name has to end in a picture
    // extension such as .png.
    QString writePng(const QString& name, const QColor& color, const QSize& size = QSize(8, 8)) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    // Only DrawChildren is passed, without DrawWindowBackground, so Qt does not fill the widget's
    // background first. A pixel the widget leaves unpainted keeps alpha 0, which the rounded
    // corner check relies on.
    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(SkinEngineTest, TranslatesOnlyExactTableKeysOfSkinOne) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The lookup is an exact, case-sensitive match on the whole string: lower case, a missing # or
    // a missing digit returns the input unchanged. The eight-digit form keeps its alpha, so
    // #0103B5AD becomes #01FF6A00.
    const Case cases[] = {
        {"#03B5AD", "#FF6A00"}, {"#0103B5AD", "#01FF6A00"}, {"#1AA5FF", "#FF6A00"},
        {"#FF9C63", "#2D56BD"}, {"#FFFFFF", "#FFFFFF"},     {"#03b5ad", "#03b5ad"},
        {"03B5AD", "03B5AD"},   {"#03B5A", "#03B5A"},       {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RORirode::getStyleColor(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
    // The default skin has an empty table, so a colour that orange translates now comes back as it
    // went in, with or without a status argument.
    RORirode::setSkinStyle(PUDefines::SkinStyleDefault);
    EXPECT_EQ(RORirode::getStyleColor(QStringLiteral("#03B5AD")), QStringLiteral("#03B5AD"));
    EXPECT_EQ(RORirode::getStyleColor(QStringLiteral("#03B5AD"), PUDefines::StatusHover), QStringLiteral("#03B5AD"));
}

// A second init() must not append the entries again: the orange table stays at 25 instead of
// growing to 50.
TEST_F(SkinEngineTest, InitTwiceKeepsTwentyFiveEntries) {
    RORirode::init();
    RORirode::init();
    EXPECT_EQ(RORirode::colorTableSize(PUDefines::SkinStyleOrange), 25);
    EXPECT_EQ(RORirode::colorTableSize(PUDefines::SkinStyleDefault), 0);
}

TEST_F(SkinEngineTest, SvgRendersAtItsOwnOrAGivenSize) {
    const QString svg = writeSvg(QStringLiteral("r.svg"), 20, 10);
    // A size of 0 x 0 asks for the size written in the SVG itself, here 20 x 10.
    const QImage own = RORirode::getSvgImage(svg, QSize(0, 0), 1);
    EXPECT_EQ(own.size(), QSize(20, 10));
    EXPECT_EQ(own.format(), QImage::Format_RGBA8888);
    // The requested size is in logical pixels: 7 x 5 at ratio 2 gives 14 x 10 device pixels. The
    // pixel read below uses device coordinates, so (7, 5) is the middle of the picture.
    const QImage doubled = RORirode::getSvgImage(svg, QSize(7, 5), 2);
    EXPECT_EQ(doubled.size(), QSize(14, 10));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(QColor(doubled.pixel(7, 5)), QColor(Qt::red));
    // A file that is not an SVG and a file that does not exist both give a null image, so callers
    // can test isNull() for either failure.
    EXPECT_TRUE(RORirode::getSvgImage(writePng(QStringLiteral("p.png"), Qt::red), QSize(4, 4), 1).isNull());
    EXPECT_TRUE(RORirode::getSvgImage(dir.filePath(QStringLiteral("missing.svg")), QSize(4, 4), 1).isNull());
}

TEST_F(SkinEngineTest, PicturesScaleIgnoringAspectAndSizingHelpersFixSizes) {
    // The source is 10 x 40. Keeping its proportions inside 30 x 20 would give 5 x 20, so an exact
    // 30 x 20 shows that the picture is stretched.
    const QString png = writePng(QStringLiteral("p.png"), Qt::blue, QSize(10, 40));
    EXPECT_EQ(RORirode::getPixmap(png, QSize(30, 20)).size(), QSize(30, 20));
    EXPECT_EQ(RORirode::getImage(png, QSize(30, 20)).size(), QSize(30, 20));
    EXPECT_TRUE(RORirode::getImage(dir.filePath(QStringLiteral("none.png")), QSize(3, 3)).isNull());
    QWidget widget;
    RORirode::setWidgetSize(&widget, QSize(50, 60));
    EXPECT_EQ(widget.minimumSize(), QSize(50, 60));
    EXPECT_EQ(widget.maximumSize(), QSize(50, 60));
    // Each call fixes one dimension and leaves the other alone, so after both the earlier 50 x 60
    // has become 9 x 7.
    RORirode::setWidgetHeight(&widget, 7);
    RORirode::setWidgetWidth(&widget, 9);
    EXPECT_EQ(widget.maximumSize(), QSize(9, 7));
    // The helpers accept a null widget and do nothing; there is no result to compare, so returning
    // normally is the check.
    RORirode::setWidgetSize(nullptr, QSize(1, 1));
    RORirode::setWidgetHeight(nullptr, 1);
    RORirode::setObjectNameWidthUpdateStyle(nullptr, QStringLiteral("x"));
}

TEST_F(SkinEngineTest, RenamingRepolishesOnlyOnChange) {
    QWidget widget;
    PolishCounter style;
    widget.setStyle(&style);
    // Taken after setStyle(), because installing a style can polish the widget by itself. Only the
    // difference from this value belongs to the renaming.
    const int before = style.count;
    RORirode::setObjectNameWidthUpdateStyle(&widget, QStringLiteral("A"));
    EXPECT_EQ(widget.objectName(), QStringLiteral("A"));
    EXPECT_EQ(style.count, before + 1);
    // Setting the same name again must not polish again, since repolishing re-evaluates the style
    // for the widget and is wasted work here.
    RORirode::setObjectNameWidthUpdateStyle(&widget, QStringLiteral("A"));
    EXPECT_EQ(style.count, before + 1);
    // QWidget does not own a style set this way, and the local style is destroyed before the
    // widget, being declared later. Detaching it keeps the widget from holding a dangling pointer.
    widget.setStyle(nullptr);
}

TEST_F(SkinEngineTest, StatusTextsFallBackToNormal) {
    // Hover and disabled are left empty, so both answer with the normal text "A", while pressed
    // has its own "C". A status value outside the four tested ones, such as 9, also ends at the
    // normal text.
    const PUStatusObject object(QStringLiteral("A"), QString(), QStringLiteral("C"), QString());
    EXPECT_EQ(object.getString(PUDefines::StatusNormal), QStringLiteral("A"));
    EXPECT_EQ(object.getString(PUDefines::StatusHover), QStringLiteral("A"));
    EXPECT_EQ(object.getString(PUDefines::StatusPressed), QStringLiteral("C"));
    EXPECT_EQ(object.getString(PUDefines::StatusDisabled), QStringLiteral("A"));
    EXPECT_EQ(object.getString(static_cast<PUDefines::Status>(9)), QStringLiteral("A"));
}

TEST_F(SkinEngineTest, StatusImageIsCachedForSameStatusSizeAndRatio) {
    // Hover has no path of its own and falls back to the normal picture. An equal cacheKey() means
    // the two QImage objects share the same data, so the second call loaded nothing new.
    PUStatusImageObject images(writePng(QStringLiteral("n.png"), Qt::red), QString(),
                               writeSvg(QStringLiteral("p.svg"), 8, 8), QString());
    const QImage first = images.getImage(PUDefines::StatusNormal, QSize(8, 8), 1);
    const QImage again = images.getImage(PUDefines::StatusHover, QSize(8, 8), 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    // Another size cannot reuse the cached picture, so a new image with a new key is made.
    EXPECT_NE(images.getImage(PUDefines::StatusNormal, QSize(9, 9), 1).cacheKey(), first.cacheKey());
    EXPECT_EQ(images.getImage(PUDefines::StatusPressed, QSize(8, 8), 1).size(), QSize(8, 8));
    PUStatusImageObject empty{QString(), QString(), QString(), QString()};
    EXPECT_TRUE(empty.getImage(PUDefines::StatusNormal, QSize(8, 8), 1).isNull());
}

TEST_F(SkinEngineTest, PlainSkinnedWidgetPaintsWhiteRoundedRectangle) {
    PUWidget widget;
    widget.resize(60, 40);
    // With a radius of 15 the corner pixel (0, 0) lies outside the rounded outline and stays
    // transparent, while the centre is filled white.
    const QImage image = render(widget);
    EXPECT_EQ(QColor(image.pixel(30, 20)), QColor(Qt::white));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(widget.borderInfo().radius, 15);
    EXPECT_EQ(widget.borderInfo().style, Qt::NoPen);
}

TEST_F(SkinEngineTest, BackgroundPictureShowsInEveryStatusUntilAColourIsSet) {
    PUWidget widget;
    widget.resize(20, 20);
    widget.setBorderRadius(0);
    // This overload takes one path for all statuses. Selecting the widget changes its status, yet
    // the same red picture must still show; a background colour set afterwards wins over the
    // picture.
    widget.setBackgroundImage(writePng(QStringLiteral("red.png"), Qt::red));
    EXPECT_EQ(QColor(render(widget).pixel(10, 10)), QColor(Qt::red));
    widget.setSelected(true);
    EXPECT_EQ(QColor(render(widget).pixel(10, 10)), QColor(Qt::red));
    widget.setBackgroundColor(Qt::blue);
    EXPECT_EQ(QColor(render(widget).pixel(10, 10)), QColor(Qt::blue));
}

TEST_F(SkinEngineTest, EnteringRepaintsOnlyWhenThereIsAPictureToShow) {
    // Counts real paint events and still lets the base class paint, so the widget behaves as it
    // does in the program.
    struct Counting : PUWidget {
        void paintEvent(QPaintEvent* event) override {
            ++paints;
            PUWidget::paintEvent(event);
        }
        int paints = 0;
    };
    const QString picture = writePng(QStringLiteral("n.png"), Qt::red);
    for (bool withPicture : {true, false}) {
        Counting widget;
        widget.resize(30, 30);
        if (withPicture) widget.setBackgroundImage(PUDefines::StatusInfo(picture, QString(), QString(), QString()));
        widget.show();
        // Showing a window causes paints of its own. Waiting for exposure and draining the queue
        // gets those over with before the baseline count is taken.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, SkyvaneTest::kWaitMs));
        QCoreApplication::processEvents();
        const int before = widget.paints;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&widget, &enter);
        // A repaint that update() asked for is a posted request: delivered now, it paints now.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(widget.paints > before, withPicture);
    }
}

// The flags are added one after another and none is cleared, so each step shows precedence:
// disabled beats selected, selected beats hover, and hover beats normal.
TEST_F(SkinEngineTest, StatusFollowsDisabledSelectedAndHover) {
    PUWidget widget;
    EXPECT_EQ(widget.status(), PUDefines::StatusNormal);
    widget.doEnterLeaveEvent(true);
    EXPECT_EQ(widget.status(), PUDefines::StatusHover);
    widget.setSelected(true);
    EXPECT_EQ(widget.status(), PUDefines::StatusPressed);
    widget.setEnabled(false);
    EXPECT_EQ(widget.status(), PUDefines::StatusDisabled);
}

// The widget is 40 x 20, so its last pixel is (39, 19). A release at x = 40 or y = 20 still counts
// as a click, while x = 41, x = -1 and y = -1 do not.
TEST_F(SkinEngineTest, ClickCountsUpToTheRightAndBottomEdgesInclusive) {
    struct Case {
        QPoint releaseAt;
        Qt::MouseButton button;
        int clicks;
    };
    const Case cases[] = {
        {QPoint(40, 10), Qt::LeftButton, 1}, {QPoint(41, 10), Qt::LeftButton, 0}, {QPoint(-1, 10), Qt::LeftButton, 0},
        {QPoint(10, -1), Qt::LeftButton, 0}, {QPoint(10, 20), Qt::LeftButton, 1}, {QPoint(10, 10), Qt::RightButton, 0},
    };
    for (const Case& c : cases) {
        // A new widget for each case keeps a press or a signal from one case out of the next.
        PUClickeWidget widget;
        widget.resize(40, 20);
        widget.setId(7);
        QSignalSpy clicked(&widget, &PUClickeWidget::sigClicked);
        UiTest::press(&widget, QPoint(5, 5), c.button);
        EXPECT_EQ(widget.leftPressed(), c.button == Qt::LeftButton);
        UiTest::release(&widget, c.releaseAt, c.button);
        EXPECT_EQ(clicked.count(), c.clicks) << c.releaseAt.x() << "," << c.releaseAt.y();
        // The pressed flag is cleared by any release, also one outside the widget that emits no
        // click.
        EXPECT_FALSE(widget.leftPressed());
        if (c.clicks) {
            EXPECT_EQ(clicked.at(0).at(0).value<PUClickeWidget::ID>().id, 7);
        }
    }
}

TEST_F(SkinEngineTest, DisabledClickableReportsDisabledWhilePressed) {
    PUClickeWidget widget;
    widget.setLeftPressed(true);
    EXPECT_EQ(widget.status(), PUDefines::StatusPressed);
    // The left button is still marked as pressed here, so the disabled state has to take
    // precedence over it.
    widget.setEnabled(false);
    EXPECT_EQ(widget.status(), PUDefines::StatusDisabled);
    PUClickeWidget other;
    EXPECT_NE(widget.id().uuid, other.id().uuid);
}

TEST_F(SkinEngineTest, PointingHandCursorOnlyWhenSwitchedOn) {
    PUClickeWidget widget;
    QSignalSpy entered(&widget, &PUClickeWidget::sigHoverEnter);
    QSignalSpy left(&widget, &PUClickeWidget::sigHoverLeave);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &enter);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    // The shape alone would not prove much, as an arrow can be inherited. The attribute shows that
    // the widget has set no cursor of its own while the switch is off.
    EXPECT_FALSE(widget.testAttribute(Qt::WA_SetCursor));
    QApplication::sendEvent(&widget, &leave);
    widget.setOpenPointingHandCursor(true);
    QApplication::sendEvent(&widget, &enter);
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    // Both hover signals are emitted on each of the two rounds, whether or not the hand cursor is
    // switched on.
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(left.count(), 2);
}

TEST_F(SkinEngineTest, ButtonStyleNamesButtonAndLabelOnce) {
    PUButton button;
    PolishCounter style;
    button.setStyle(&style);
    button.setText(QStringLiteral("确定"));
    // PUButton has two setStyle() overloads: one takes a QStyle pointer, the other a button style
    // number. This one sets the object names that style sheet rules select on, PUButton1 and
    // PUButton1_QLabel.
    button.setStyle(PUButton::Style1);
    EXPECT_EQ(button.objectName(), QStringLiteral("PUButton1"));
    EXPECT_EQ(button.label()->objectName(), QStringLiteral("PUButton1_QLabel"));
    const int polished = style.count;
    button.setStyle(PUButton::Style1);
    EXPECT_EQ(style.count, polished);
    EXPECT_EQ(button.text(), QStringLiteral("确定"));
    // The cast selects the QStyle overload, as a bare nullptr would not name the type as plainly.
    // It detaches the local style, which is destroyed before the button.
    button.setStyle(static_cast<QStyle*>(nullptr));
}

TEST_F(SkinEngineTest, IconButtonShowsSvgAtScreenRatioAndPngUnscaled) {
    PUIconButton button;
    EXPECT_EQ(button.objectName(), QStringLiteral("PUIconButton"));
    EXPECT_EQ(button.size(), QSize(134, 119));
    EXPECT_EQ(button.textLabel()->text(), QStringLiteral("TextLabel"));
    button.setIcon(writeSvg(QStringLiteral("i.svg"), 24, 16));
    // An SVG is rendered at the screen's pixel ratio, for example 48 x 32 at ratio 2, whereas the
    // PNG below keeps its 33 x 11 pixels at any ratio.
    EXPECT_EQ(button.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(24, 16) * int(qApp->devicePixelRatio()));
    button.setIcon(writePng(QStringLiteral("i.png"), Qt::green, QSize(33, 11)));
    EXPECT_EQ(button.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(33, 11));
    button.setIconSize(QSize(30, 30));
    EXPECT_EQ(button.iconLabel()->maximumSize(), QSize(30, 30));
}

TEST_F(SkinEngineTest, JoinedSheetsPutTheApplicationSheetFirstAndPaintTheMask) {
    // The order matters because, between Qt style sheet rules of equal specificity, the later one
    // wins. With the application sheet first, later sheets can override it.
    const QString sheet = Lyn::SkinStyleSheet::joined();
    ASSERT_TRUE(sheet.contains(QStringLiteral("QFrame#MaskLayerFrame")));
    ASSERT_TRUE(sheet.contains(QStringLiteral("PUButton#PUButton1")));
    EXPECT_LT(sheet.indexOf(QStringLiteral("MaskLayerFrame")), sheet.indexOf(QStringLiteral("PUButton1")));
    QWidget parent;
    parent.resize(50, 50);
    Lyn::MaskLayerWidget panel(&parent);
    // The panel covers only 10 x 10, yet the pixel read below is (40, 40). The darkening there has
    // to come from a mask spread over the parent.
    panel.resize(10, 10);
    parent.show();
    panel.show();
    QImage image(parent.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // "#B2000000" over white: 255 * (1 - 178 / 255) = 77.
    EXPECT_NEAR(qRed(image.pixel(40, 40)), 77, 2);
}

TEST_F(SkinEngineTest, SkinnedDialogIsFramelessAndTranslucent) {
    // On Windows, Qt needs the frameless flag for a translucent top-level window, so the two
    // settings belong together.
    PUDialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
}

}  // namespace
