// Shows each dialog kind on a real X display and leaves pictures of them in the build folder
// (ui-display/*.png) for a person to look at; the assertions check where mask and dialog lie.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "Base/ui/CustomMsgBox.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/PHTabBar.h"
#include "Common/ui/PComboBox.h"
#include "Common/ui/PProgressBar.h"
#include "Common/ui/PUIconButton.h"
#include "Common/ui/PUButton.h"
#include "Common/ui/ShadowDlg.h"
#include "Common/ui/ShadowView.h"
#include "Common/ui/ToastWidget.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "TestWait.h"

// libxkbcommon-x11, which the xcb platform uses for the keyboard map, copies X atom names that are not
// NUL-terminated with strndup; the sanitizer's strict string checks (the test build's setting) count
// that as an overflow inside the system library. Its reports from that library alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

// Plain widgets need no OpenGL. Without this the xcb GLX integration loads Mesa, which leaves an
// allocation from a module it unloads again, one the leak checker can neither name nor suppress.
// Set before the test main builds the application.
const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

const QRect kParentGeometry(40, 40, 900, 600);

class DialogsDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    void SetUp() override {
        parent.setGeometry(kParentGeometry);
        parent.setStyleSheet(QStringLiteral("QWidget#DisplayParent{background:#F5F7FA;}"));
        parent.setObjectName(QStringLiteral("DisplayParent"));
        auto* layout = new QVBoxLayout(&parent);
        auto* text = new QLabel(QStringLiteral("课程表 · 今日课程：高一数学（函数与方程）"), &parent);
        text->setStyleSheet(QStringLiteral("font-size:20px;color:#333333;"));
        layout->addWidget(text, 0, Qt::AlignTop | Qt::AlignLeft);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, SkyvaneTest::kWaitMs));
    }

    // The parent window with the given dialogs drawn where they lie on the screen. Each window is
    // rendered by itself, so other tests' windows on the same display never get into the picture.
    QImage shoot(const QString& name, const QList<QWidget*>& dialogs = {}) {
        // Layouts and polish come as posted events; the grab then draws the widgets as they are.
        QCoreApplication::sendPostedEvents();
        QPixmap shot = parent.grab();
        {
            QPainter painter(&shot);
            for (QWidget* dialog : dialogs) {
                painter.drawPixmap(dialog->geometry().topLeft() - parent.geometry().topLeft(), dialog->grab());
            }
        }
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/ui-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot.toImage();
    }
    static QPoint inParent(const QWidget* window, const QPoint& local) {
        return window->mapToGlobal(local) - kParentGeometry.topLeft();
    }

    QWidget parent;
};

TEST_F(DialogsDisplayTest, MessageBoxDarkensItsParent) {
    Lyn::CustomMsgBox* box = Lyn::CustomMsgBox::InformationWithShow(
        &parent, QStringLiteral("提示"), QStringLiteral("课程还未结束，确定要下课吗？下课后学生将离开教室。"), {}, {},
        3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, SkyvaneTest::kWaitMs));
    const QImage shot = shoot(QStringLiteral("message_box.png"), {box});
    EXPECT_LT(qRed(shot.pixel(20, 580)), 120);  // darkened corner of the parent
    EXPECT_EQ(QColor(shot.pixel(inParent(box, QPoint(10, 60)))), QColor(Qt::white));
    box->close();
}

TEST_F(DialogsDisplayTest, InputDialogOverItsParent) {
    auto* dialog = new Lyn::CustomInputDlg(&parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitle(QStringLiteral("新建文件夹"));
    dialog->setContentTitle(QStringLiteral("名称"));
    dialog->setContentTip(QStringLiteral("最多可输入 100 个字"));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, SkyvaneTest::kWaitMs));
    UiTest::typeText(dialog->lineEdit(), QStringLiteral("期末复习资料"));
    const QImage shot = shoot(QStringLiteral("input_dialog.png"), {dialog});
    EXPECT_LT(qRed(shot.pixel(20, 580)), 120);
    dialog->close();
}

TEST_F(DialogsDisplayTest, ToastOverItsParent) {
    Lyn::ToastWidget* toast =
        Lyn::ToastWidget::Display(&parent, QStringLiteral("网络连接失败，请检查网络后重试"), 5000);
    ASSERT_NE(toast, nullptr);
    const QImage shot = shoot(QStringLiteral("toast.png"));
    const QPoint centre = toast->geometry().center();
    EXPECT_LT(qRed(shot.pixel(centre.x(), toast->y() + 3)), 100);  // the dark toast body
    EXPECT_GT(qRed(shot.pixel(20, 580)), 200);                     // no mask
}

TEST_F(DialogsDisplayTest, ShadowedDialogWithTitleButtons) {
    Lyn::ShadowDlg dialog(&parent);
    dialog.SetDisplayBtns(7);
    dialog.resize(520, 380);
    auto* layout = new QVBoxLayout(dialog.contentFrame());
    layout->setContentsMargins(20, 48, 20, 20);
    layout->setSpacing(14);
    auto* tabs = new PHTabBar({{1, QStringLiteral("用户列表")}, {2, QStringLiteral("学生列表")}});
    tabs->setCurrentId(1);
    layout->addWidget(tabs);
    auto* search = new Lyn::CustomEditBox(dialog.contentFrame());
    search->setFixedHeight(30);
    search->SetCurrText(QStringLiteral("张"));
    layout->addWidget(search);
    auto* card = new Lyn::ShadowView(dialog.contentFrame());
    card->setFixedHeight(90);
    auto* cardLayout = new QVBoxLayout(card->contentFrame());
    cardLayout->addWidget(new QLabel(QStringLiteral("九宫格阴影的卡片：白色内容与 5 像素阴影边")));
    layout->addWidget(card);
    auto* raised = new QLabel(QStringLiteral("  带模糊阴影效果的标签"), dialog.contentFrame());
    raised->setFixedHeight(36);
    raised->setStyleSheet(QStringLiteral("background:#FFFFFF;border-radius:4px;color:#333333;"));
    auto* effect = new Lyn::CustomAroundShadowEffect(raised);
    effect->setBlurRadius(10);
    effect->setDistance(2);
    effect->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#3C2B363E"))));
    raised->setGraphicsEffect(effect);
    layout->addWidget(raised);
    auto* progress = new PProgressBar(dialog.contentFrame());
    progress->setFixedHeight(8);
    progress->setValue(60);
    layout->addWidget(progress);
    auto* buttons = new QHBoxLayout();
    auto* main = new PUButton(dialog.contentFrame());
    main->setText(QStringLiteral("立即更新"));
    main->setStyle(PUButton::Style1);
    main->setFixedSize(120, 36);
    auto* other = new PUButton(dialog.contentFrame());
    other->setText(QStringLiteral("稍后提醒"));
    other->setStyle(PUButton::Style2);
    other->setFixedSize(120, 36);
    buttons->addStretch();
    buttons->addWidget(main);
    buttons->addSpacing(20);
    buttons->addWidget(other);
    buttons->addStretch();
    layout->addLayout(buttons);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, SkyvaneTest::kWaitMs));
    QCursor::setPos(dialog.mapToGlobal(QPoint(30, 15)));
    dialog.UpdateTitleButtonsForPointer();
    const QImage shot = shoot(QStringLiteral("shadow_dialog.png"), {&dialog});
    // The red close button (12 x 12 at (15, 14)) shows under the pointer; (18, 20) is beside its cross.
    const QPoint closeButton = inParent(&dialog, QPoint(18, 20));
    EXPECT_GT(qRed(shot.pixel(closeButton)), 200);
    EXPECT_LT(qGreen(shot.pixel(closeButton)), 160);
    EXPECT_TRUE(kNoGlIntegration);
}

// An icon button is painted by the style sheet only: around its icon and text the window shows through,
// with no box and no bevel of the platform style, also while it is pressed.
TEST_F(DialogsDisplayTest, IconButtonShowsOnlyItsIconAndText) {
    auto* row = new QHBoxLayout();
    QList<PUIconButton*> buttons;
    for (const char* text : {"搜索", "清除"}) {
        auto* button = new PUIconButton(&parent);
        button->setObjectName(QStringLiteral("PUIconButton1"));
        button->setIcon(QStringLiteral(":/Image/UserList/icon_search@2x.png"));
        button->setIconSize(QSize(40, 40));
        button->setText(QString::fromUtf8(text));
        button->setFixedSize(134, 119);
        row->addWidget(button);
        buttons << button;
    }
    row->addStretch();
    qobject_cast<QVBoxLayout*>(parent.layout())->addLayout(row);
    buttons[1]->setLeftPressed(true);
    const QImage shot = shoot(QStringLiteral("icon_button.png"));
    const QRgb background = qRgb(0xF5, 0xF7, 0xFA);
    for (PUIconButton* button : buttons) {
        const QPoint origin = button->mapTo(&parent, QPoint(0, 0));
        // Corners, edge middles and the space between icon and text: the parent's own colour.
        for (const QPoint& at : {QPoint(1, 1), QPoint(132, 1), QPoint(1, 117), QPoint(132, 117), QPoint(67, 1),
                                 QPoint(1, 60), QPoint(132, 60), QPoint(67, 117), QPoint(20, 60), QPoint(110, 30)}) {
            EXPECT_EQ(shot.pixel(origin + at), background)
                << button->textLabel()->text().toStdString() << " at " << at.x() << "," << at.y() << ": "
                << std::hex << shot.pixel(origin + at);
        }
        // The icon is there.
        const QRect icon(button->iconLabel()->mapTo(&parent, QPoint(0, 0)), button->iconLabel()->size());
        bool drawn = false;
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int x = icon.left(); x <= icon.right(); ++x) drawn |= shot.pixel(x, y) != background;
        }
        EXPECT_TRUE(drawn);
    }
}

// A combo box list opens directly below the box (16 pixels wider), not a box height further down.
TEST_F(DialogsDisplayTest, ComboBoxListOpensRightBelowTheBox) {
    auto* combo = new PComboBox(&parent);
    combo->setObjectName(QStringLiteral("PComboBox"));
    combo->addItems({QStringLiteral("全部学生"), QStringLiteral("上台学生"), QStringLiteral("台下学生")});
    combo->setFixedSize(160, 28);
    auto* layout = qobject_cast<QVBoxLayout*>(parent.layout());
    layout->addWidget(combo, 0, Qt::AlignLeft);
    layout->addStretch();  // the box right under the title, its list inside the picture
    QCoreApplication::sendPostedEvents();  // the layout places the box
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, SkyvaneTest::kWaitMs));
    const QPoint boxBottom = combo->mapToGlobal(QPoint(0, combo->height() - 1));
    const QImage shot = shoot(QStringLiteral("combo_popup.png"), {popup});
    // Qt lays the list's first row over the box's last one (their borders meet) or just under it.
    EXPECT_GE(popup->geometry().top(), boxBottom.y()) << "list top " << popup->geometry().top()
                                                      << ", box bottom " << boxBottom.y();
    EXPECT_LE(popup->geometry().top(), boxBottom.y() + 1) << "list top " << popup->geometry().top()
                                                          << ", box bottom " << boxBottom.y();
    EXPECT_EQ(popup->geometry().left(), boxBottom.x());
    EXPECT_EQ(popup->width(), combo->width() + 16);
    combo->hidePopup();
    EXPECT_FALSE(shot.isNull());
}

}  // namespace
