/*
 * Draws the score bar of a team contest and opens the two member tables. Scores arrive through
 * updateUI() or the two setters, are kept in m_redValue and m_blueValue, and reach the screen
 * through resizeProgress(), which takes the split from partWidths() and animates both parts
 * towards it. Members arrive through addUserInfo() and udpateUserPraise() and go into the tables.
 * These are children of the canvas, so the bar has to place, hide and delete them itself. A press
 * on the bar or on a team button is passed on as clicked().
 */
#include "ClassroomWindow/Gadget/PK/PKProgressWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QVector>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableView.h"
#include "ClassroomWindow/Gadget/PK/PKKVPackage.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "Common/Log/LogAssert.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
// Besides the two parts: buttons, icons, scores and their gaps.
constexpr int kSurround = 302;
// Four less than kSurround, because the middle widget also holds the 4 pixel gap between the
// parts: at a width of 852 it gets at least 554, and the parts share 550.
constexpr int kMiddleSurround = 298;
constexpr int kArrowW = 12;
constexpr int kArrowH = 7;
constexpr int kTableGap = 10;
const char* const kDropDown = "PKProgressWidgetListDropDown";
const char* const kDropUp = "PKProgressWidgetListDropUp";

QPushButton* makeTeamButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(Locale::Text(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(78, 26);
    button->setMaximumWidth(59);
    button->setCursor(Qt::PointingHandCursor);
    button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    return button;
}

QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A style sheet rule that matches by object name is not looked up again when the name changes, so
// the style is taken off and put on anew.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
}  // namespace

// With a bar of 852 the parts share 550. Scores 1 and 3 give red 550 * 0.25 = 137 and blue the
// other 413; scores 0 and 5 give red the 16 pixel sliver and blue 534; scores 5 and 0 give the
// reverse.
std::pair<int, int> PKProgressWidget::partWidths(int barWidth, int red, int blue) {
    const int shared = barWidth - kSurround;
    int redWidth;
    // Equal scores are taken out first, which also keeps 0 to 0 away from the division by the
    // total.
    if (red == blue) {
        redWidth = shared / 2;
    } else {
        const int sliver = static_cast<int>(shared * 0.03);
        const float total = static_cast<float>(red) + static_cast<float>(blue);
        int share = static_cast<int>(static_cast<float>(shared) * (static_cast<float>(red) / total));
        share = qMax(share, sliver);
        // When red's share comes to the whole width, a sliver is taken off it so that blue stays
        // visible.
        redWidth = share < shared ? share : shared - sliver;
    }
    // Blue is the remainder, so the two add up to the shared width whatever the rounding did to
    // red.
    return {redWidth, shared - redWidth};
}

PKProgressWidget::PKProgressWidget(PKMainWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PKProgressWidget"));
    const int width = PKMainWidget::scaledWidthFor(parent);
    setMaximumWidth(width);
    setFixedHeight(kHeight);

    m_redPart = new QFrame(this);
    m_redPart->setObjectName(QStringLiteral("PKRedTeamProgress"));
    m_redPart->setFixedHeight(12);
    m_bluePart = new QFrame(this);
    m_bluePart->setObjectName(QStringLiteral("PKBlueTeamProgress"));
    m_bluePart->setFixedHeight(12);
    m_redButton = makeTeamButton(this, "PKRedTeamButton", "IDS_RED_TEAM_MEMBER");
    m_blueButton = makeTeamButton(this, "PKBlueTeamButton", "IDS_BLUE_TEAM_MEMBER");
    // The parts sit in a layout, which would override a plain resize; a growing minimum width is
    // something the layout has to respect.
    m_redAnimation = new QPropertyAnimation(m_redPart, "minimumWidth", this);
    m_redAnimation->setDuration(kBarMs);
    m_blueAnimation = new QPropertyAnimation(m_bluePart, "minimumWidth", this);
    m_blueAnimation->setDuration(kBarMs);
    m_redScore = namedLabel(this, "PKRedScore");
    m_redScore->setMinimumWidth(38);
    m_redScore->setText(QStringLiteral("0"));
    m_blueScore = namedLabel(this, "PKBlueScore");
    m_blueScore->setMinimumWidth(38);
    m_blueScore->setText(QStringLiteral("0"));
    m_blueScore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The tables reach below the panel, so they hang on the canvas.
    QWidget* canvas = parent ? parent->parentWidget() : nullptr;
    m_redTable = new PKGroupTableView(canvas);
    m_redTable->hide();
    m_blueTable = new PKGroupTableView(canvas);
    m_blueTable->hide();

    // The arrows and the tables stay out of the layout below. showEvent() puts the arrows on the
    // buttons, and onUserTableButtonClicked() places the tables.
    m_redArrow = namedLabel(this, kDropDown);
    m_redArrow->setFixedSize(kArrowW, kArrowH);
    m_blueArrow = namedLabel(this, kDropDown);
    m_blueArrow->setFixedSize(kArrowW, kArrowH);
    m_redIcon = namedLabel(this, "PKRedTeamIcon");
    m_redIcon->setFixedSize(20, 20);
    m_blueIcon = namedLabel(this, "PKBlueTeamIcon");
    m_blueIcon->setFixedSize(20, 20);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(2);
    layout->addWidget(m_redButton);
    layout->addSpacing(5);
    layout->addWidget(m_redIcon);
    layout->addSpacing(5);
    layout->addWidget(m_redScore);
    auto* middle = new QWidget(this);
    middle->setMinimumWidth(width - kMiddleSurround);
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(4);
    middleLayout->addWidget(m_redPart);
    middleLayout->addWidget(m_bluePart);
    layout->addWidget(middle);
    layout->addWidget(m_blueScore);
    layout->addSpacing(5);
    layout->addWidget(m_blueIcon);
    layout->addSpacing(5);
    layout->addWidget(m_blueButton);
    layout->addSpacing(2);

    connect(m_redButton, &QPushButton::clicked, this, [this] { onUserTableButtonClicked(0); });
    connect(m_blueButton, &QPushButton::clicked, this, [this] { onUserTableButtonClicked(1); });
    // A button takes the mouse press for itself, so mousePressEvent() of the bar does not see it;
    // eventFilter() reports it instead.
    m_redButton->installEventFilter(this);
    m_blueButton->installEventFilter(this);

    if (PCourseManager::getInstance()->isGroup()) {
        // A group class lists no team.
        m_redButton->setEnabled(false);
        m_blueButton->setEnabled(false);
        m_redArrow->hide();
        m_blueArrow->hide();
    }
    // Both scores are still 0 here, so the parts head for equal halves.
    resizeProgress();
}

PKProgressWidget::~PKProgressWidget() {
    // The canvas may have gone first and taken the tables with it; the guarded pointers are then
    // null, and deleting null does nothing.
    delete m_redTable.data();
    delete m_blueTable.data();
}

// Sorts the members by team and hands each table its rows in one call. A member whose group is
// neither 0 nor 1, such as the default 0xFF, is listed in neither.
void PKProgressWidget::addUserInfo(const PKKVPackage& package) {
    QVector<PKUserInfo> red;
    QVector<PKUserInfo> blue;
    for (const auto& entry : package.members) {
        if (entry.second.group == 0) {
            red.append(entry.second);
        } else if (entry.second.group == 1) {
            blue.append(entry.second);
        }
    }
    if (!red.isEmpty() && m_redTable) m_redTable->appendRows(red);
    if (!blue.isEmpty() && m_blueTable) m_blueTable->appendRows(blue);
}

void PKProgressWidget::udpateUserPraise(PKUserInfo info) {
    if (info.group == 1) {
        if (m_blueTable) m_blueTable->updateRow(info);
    } else if (info.group == 0) {
        if (m_redTable) m_redTable->updateRow(info);
    }
}

// Takes group 0 as red and group 1 as blue. With fewer than two groups nothing changes, neither
// the bar nor the labels.
void PKProgressWidget::updateUI(const PKMetaSyncCmd& cmd) {
    qLogAssertImpl(cmd.groups.size() == 2, QStringLiteral("PKProgressWidget::updateUI wrong group count"));
    if (cmd.groups.size() < 2) return;
    m_redValue = cmd.groups.at(0).praise_count;
    resizeProgress();
    m_blueValue = cmd.groups.at(1).praise_count;
    // This call stops the animations the first one began and starts them again, so the bar settles
    // on the split of both new scores.
    resizeProgress();
    m_redScore->setText(QString::number(cmd.groups.at(0).praise_count));
    m_blueScore->setText(QString::number(cmd.groups.at(1).praise_count));
}

// Labels the buttons from the local user's side: group 0 marks red as the own team and blue as the
// other, group 1 the reverse. A negative group means no team and leaves the texts as they are.
void PKProgressWidget::updateTeamMessage(int group) {
    if (group < 0) return;
    if (group >= 2) {
        qLogAssertImpl(false, QStringLiteral("PKProgressWidget::updateTeamMessage wrong group count"));
        return;
    }
    const QString own = Locale::Text("IDS_OUR_SIDE");
    const QString other = Locale::Text("IDS_OTHER_SIDE");
    m_redButton->setText((group == 0 ? own : other) + Locale::Text("IDS_RED_TEAM"));
    m_blueButton->setText((group == 1 ? own : other) + Locale::Text("IDS_BLUE_TEAM"));
}

// Moves the bar only; the number in the label is written by updateUI().
void PKProgressWidget::setRedTeamScore(int score) {
    m_redValue = score;
    resizeProgress();
}

void PKProgressWidget::setBlueTeamScore(int score) {
    m_blueValue = score;
    resizeProgress();
}

// Each animation starts from the width the part has right now, so a score that arrives in
// mid-movement carries on from there without a jump. m_targets keeps the end widths, which
// targetWidths() hands out while the parts are still moving.
void PKProgressWidget::resizeProgress() {
    m_targets = partWidths(PKMainWidget::scaledWidthFor(this), m_redValue, m_blueValue);
    m_redAnimation->stop();
    m_redAnimation->setStartValue(m_redPart->width());
    m_redAnimation->setEndValue(m_targets.first);
    m_redAnimation->start();
    m_blueAnimation->stop();
    m_blueAnimation->setStartValue(m_bluePart->width());
    m_blueAnimation->setEndValue(m_targets.second);
    m_blueAnimation->start();
}

// Toggles one team's table, 0 for red and any other value for blue, and turns its arrow to match.
// The other team's table is left as it is.
void PKProgressWidget::onUserTableButtonClicked(int group) {
    PKGroupTableView* table = group ? m_blueTable : m_redTable;
    QPushButton* button = group ? m_blueButton : m_redButton;
    QLabel* arrow = group ? m_blueArrow : m_redArrow;
    if (!table) return;
    if (table->isVisible()) {
        table->hide();
        arrow->setObjectName(QLatin1String(kDropDown));
    } else {
        QWidget* panel = parentWidget();
        QWidget* canvas = table->parentWidget();
        QPoint at = button->pos();
        // The button and the table have different parents, so the position goes up to the window
        // they share and from there down into the canvas.
        if (panel) at = panel->mapTo(panel->window(), mapTo(panel, at));
        if (canvas) at = canvas->mapFrom(canvas->window(), at);
        // Centres the table under its button: a button 60 wide at x 100 puts a table 200 wide at
        // 100 + 30 - 100 = 30.
        table->move(at.x() + button->width() / 2 - table->width() / 2, at.y() + button->height() + kTableGap);
        table->show();
        table->raise();
        arrow->setObjectName(QLatin1String(kDropUp));
    }
    repolish(arrow);
}

void PKProgressWidget::showEvent(QShowEvent* event) {
    // With the fixed height of 34 and an arrow of 7 this is 17 - 3 = 14. The arrows are placed
    // here because the buttons' positions come from the layout.
    const int y = height() / 2 - m_redArrow->height() / 2;
    m_redArrow->move(m_redButton->x() + 3, y);
    // An arrow 12 wide that starts 16 before the button's right edge leaves 4 pixels free beside
    // it.
    m_blueArrow->move(m_blueButton->x() + m_blueButton->width() - 16, y);
    m_redArrow->raise();
    m_blueArrow->raise();
    QFrame::showEvent(event);
}

// As children of the canvas the tables would stay on screen when the bar disappears.
void PKProgressWidget::hideEvent(QHideEvent* event) {
    if (m_redTable) m_redTable->hide();
    if (m_blueTable) m_blueTable->hide();
    QFrame::hideEvent(event);
}

void PKProgressWidget::mousePressEvent(QMouseEvent* event) {
    emit clicked();
    QFrame::mousePressEvent(event);
}

bool PKProgressWidget::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_redButton || watched == m_blueButton) && event->type() == QEvent::MouseButtonPress)
        emit clicked();
    // The press is only watched, not used up, so the button still gets it and can open its table.
    return QFrame::eventFilter(watched, event);
}

}  // namespace Lyn
