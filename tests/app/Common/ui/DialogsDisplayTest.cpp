// Shows each dialog kind on a real X display and leaves pictures of them in the build folder
// (ui-display/*.png) for a person to look at; the assertions check where mask and dialog lie.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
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
#include "Common/ui/PProgressBar.h"
#include "Common/ui/PUButton.h"
#include "Common/ui/ShadowDlg.h"
#include "Common/ui/ShadowView.h"
#include "Common/ui/ToastWidget.h"
#include "TestPaths.h"
#include "UiTestSupport.h"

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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // The parent window with the given dialogs drawn where they lie on the screen. Each window is
    // rendered by itself, so other tests' windows on the same display never get into the picture.
    QImage shoot(const QString& name, const QList<QWidget*>& dialogs = {}) {
        QTest::qWait(200);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCursor::setPos(dialog.mapToGlobal(QPoint(30, 15)));
    dialog.UpdateTitleButtonsForPointer();
    const QImage shot = shoot(QStringLiteral("shadow_dialog.png"), {&dialog});
    // The red close button (12 x 12 at (15, 14)) shows under the pointer; (18, 20) is beside its cross.
    const QPoint closeButton = inParent(&dialog, QPoint(18, 20));
    EXPECT_GT(qRed(shot.pixel(closeButton)), 200);
    EXPECT_LT(qGreen(shot.pixel(closeButton)), 160);
    EXPECT_TRUE(kNoGlIntegration);
}

}  // namespace
