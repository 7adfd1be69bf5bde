#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegion>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Canvas/Main/GadgetBoxView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarButton.h"
#include "ClassroomWindow/Canvas/Main/PenBoxView.h"
#include "ClassroomWindow/Canvas/Main/ScreenshotBoxView.h"
#include "ClassroomWindow/Canvas/Main/ShapeBoxView.h"
#include "ClassroomWindow/Canvas/Main/TextBoxView.h"
#include "Common/Log/RuvLog.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

const char* const MainToolbarView::kHorizontalStyle = ":/Css/HMainToolbarView.css";
const char* const MainToolbarView::kVerticalStyle = ":/Css/VMainToolbarView.css";
const char* const MainToolbarView::kHorizontalBlackStyle = ":/Css/HMainToolbarViewBlack.css";
const char* const MainToolbarView::kVerticalBlackStyle = ":/Css/VMainToolbarViewBlack.css";

namespace {

constexpr int kButtonSize = 26;
constexpr int kButtonSpacing = 15;
constexpr int kPanelShort = 7;   // margin across the column
constexpr int kPanelLong = 15;   // margin along the column
constexpr int kPanelGap = 6;     // room after the panel
constexpr int kSlideExtra = 8;   // a collapsed vertical bar hides this much more than its panel
constexpr int kSeparatorLong = 30;
constexpr int kSeparatorThick = 2;

struct ButtonRow {
    int id;
    const char* objectName;
    const char* tooltipKey;
    char shortcut;  // 0: none
};

// The column, top to bottom; id -1 is the separator.
const ButtonRow kButtonRows[] = {
    {MainToolbarView::ToolNoneButton, "ToolNoButton", "IDS_CLICK", 'G'},
    {MainToolbarView::ToolSelectButton, "ToolSelectButton", "IDS_SELECT", 'M'},
    {MainToolbarView::ToolPenButton, "ToolPenButton", "IDS_PEN_WRITING", 'P'},
    {MainToolbarView::ToolTextButton, "ToolTextButton", "IDS_TEXT", 'T'},
    {MainToolbarView::ToolShapeButton, "ToolShapeButton", "IDS_SHAPE", 'U'},
    {MainToolbarView::ToolEraserButton, "ToolEraserButton", "IDS_ERASER", 'E'},
    {MainToolbarView::ToolLaserButton, "ToolPointerButton", "IDS_LASER_PEN", 'L'},
    {MainToolbarView::ToolScreenshotButton, "ToolScreenshotButton", "IDS_TOOL_SCREENSHOT_BUTTON", 'A'},
    {MainToolbarView::ToolUndoButton, "ToolUndoButton", "IDS_TOOL_UNDO_BUTTON", 'Z'},
    {MainToolbarView::ToolRedoButton, "ToolRedoButton", "IDS_TOOL_REDO_BUTTON", 'Y'},
    {-1, nullptr, nullptr, 0},
    {MainToolbarView::ToolGadgetButton, "ToolGadgetButton", "IDS_TOOL_GADGET_BUTTON", 0},
    {MainToolbarView::ToolPKButton, "ToolPKButton", "IDS_START_UP_PK", 0},
};

bool isTool(int id) { return id >= MainToolbarView::ToolNoneButton && id <= MainToolbarView::ToolLaserButton; }

int currentBoardSetting() {
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    return course ? course->getInfo().board : 0;
}

// A style sheet of the resources; a missing one leaves the bar working without that look.
QString readStyleSheet(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        RUV_LOG_WARNING(QStringLiteral("toolbar style sheet not readable: %1").arg(QLatin1String(path)));
        return QString();
    }
    return QString::fromLatin1(file.readAll());
}

}  // namespace

MainToolbarView::MainToolbarView(QWidget* parent) : QFrame(parent), m_board(currentBoardSetting()) {
    initStyles();
    initView();
}

void MainToolbarView::initStyles() {
    m_horizontalStyle = readStyleSheet(blackBoard() ? kHorizontalBlackStyle : kHorizontalStyle);
    m_verticalStyle = readStyleSheet(blackBoard() ? kVerticalBlackStyle : kVerticalStyle);
    setStyleSheet(m_verticalStyle);
}

void MainToolbarView::initView() {
    m_container = new QFrame(this);
    m_container->setObjectName(QStringLiteral("MainToolbarView"));
    m_innerLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_container);
    m_innerLayout->setSpacing(kButtonSpacing);
    m_innerLayout->setContentsMargins(kPanelShort, kPanelLong, kPanelShort, kPanelLong);

    for (const ButtonRow& row : kButtonRows) {
        if (row.id < 0) {
            m_separator = new QFrame(m_container);
            m_innerLayout->addWidget(m_separator, 0, Qt::AlignHCenter);
            continue;
        }
        auto* button = new MainToolbarButton(m_container);
        const QString text = Locale::Text(row.tooltipKey);
        if (row.shortcut) {
            const QString keys = QStringLiteral("Ctrl+") + QLatin1Char(row.shortcut);
            button->setShortcut(QKeySequence(keys));
            button->setToolTip(QStringLiteral("%1(%2)").arg(text, keys));
        } else {
            button->setToolTip(text);
        }
        button->setObjectName(QLatin1String(row.objectName));
        button->setProperty("id", row.id);
        button->setFixedSize(kButtonSize, kButtonSize);
        connect(button, &QPushButton::clicked, this, [this, button] { onButtonClicked(button); });
        m_innerLayout->addWidget(button, 0, Qt::AlignHCenter);

        switch (row.id) {
            case ToolScreenshotButton: m_screenshotButton = button; break;
            case ToolGadgetButton: m_gadgetButton = button; break;
            case ToolPKButton: m_pkButton = button; break;
            case ToolUndoButton:
                m_undoButton = button;
                button->setEnabled(false);
                break;
            case ToolRedoButton:
                m_redoButton = button;
                button->setEnabled(false);
                break;
            default: m_toolButtons.insert(row.id, button); break;
        }
    }
    m_penButton = m_toolButtons.value(ToolPenButton);
    m_textButton = m_toolButtons.value(ToolTextButton);
    m_shapeButton = m_toolButtons.value(ToolShapeButton);
    // No tool is the current tool at the start.
    if (MainToolbarButton* none = m_toolButtons.value(ToolNoneButton)) none->setEnabled(false);

    m_toggleButton = new QPushButton(this);
    m_toggleButton->setFlat(true);
    m_toggleButton->setCursor(Qt::PointingHandCursor);
    m_toggleButton->setObjectName(QStringLiteral("MainToolbarToggleButton"));
    connect(m_toggleButton, &QPushButton::clicked, this, &MainToolbarView::onToggleButtonClicked);

    m_outerLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->addWidget(m_toggleButton, 0, Qt::AlignCenter);
    m_outerLayout->addWidget(m_container);
    m_outerLayout->addSpacing(kPanelGap);
}

void MainToolbarView::onButtonClicked(MainToolbarButton* button) {
    const int id = button->property("id").toInt();
    emit buttonClicked(id);
    if (!isTool(id)) return;
    // The current tool is the one disabled tool button: it shows pressed and cannot be clicked again.
    for (MainToolbarButton* tool : qAsConst(m_toolButtons)) tool->setEnabled(tool != button);
}

void MainToolbarView::clickTool(MainToolbarButton* button) {
    if (button) button->click();  // nothing when it is the current tool (disabled)
}

MainToolbarButton* MainToolbarView::button(int id) const {
    switch (id) {
        case ToolScreenshotButton: return m_screenshotButton;
        case ToolGadgetButton: return m_gadgetButton;
        case ToolPKButton: return m_pkButton;
        case ToolUndoButton: return m_undoButton;
        case ToolRedoButton: return m_redoButton;
        default: return m_toolButtons.value(id);
    }
}

QWidget* MainToolbarView::toggleButton() const { return m_toggleButton; }

void MainToolbarView::setIdentity(bool isTeacher) {
    m_teacher = isTeacher;
    if (m_boxes.isEmpty()) initBoxViews(false);
    if (m_pkButton) m_pkButton->setVisible(isTeacher);
}

void MainToolbarView::initBoxViews(bool unused) {
    Q_UNUSED(unused);
    QWidget* classWindow = window();
    const auto emitId = [this](int id) { return [this, id] { emit buttonClicked(id); }; };

    auto* screenshot = new ScreenshotBoxView(m_screenshotButton, classWindow);
    connect(screenshot, &ScreenshotBoxView::screenshotShowWindowButtonClicked, this, emitId(ToolScreenshotShowWindow));
    connect(screenshot, &ScreenshotBoxView::screenshotHideWindowButtonClicked, this, emitId(ToolScreenshotHideWindow));

    auto* gadget = new GadgetBoxView(m_gadgetButton, classWindow);
    connect(gadget, &GadgetBoxView::diceButtonClicked, this, emitId(ToolDice));
    connect(gadget, &GadgetBoxView::raceButtonClicked, this, emitId(ToolRace));
    connect(gadget, &GadgetBoxView::clockButtonClicked, this, emitId(ToolClock));
    connect(gadget, &GadgetBoxView::answerCardButtonClicked, this, emitId(ToolAnswerCard));
    connect(gadget, &GadgetBoxView::answerSheetButtonClicked, this, emitId(ToolAnswerSheet));
    connect(gadget, &GadgetBoxView::screenShareButtonClicked, this, emitId(ToolScreenShare));
    connect(gadget, &GadgetBoxView::loadButtonClicked, this, emitId(ToolLoadData));
    connect(gadget, &GadgetBoxView::saveButtonClicked, this, emitId(ToolSaveData));
    connect(gadget, &GadgetBoxView::praiseListButtonClicked, this, emitId(ToolPraiseRanking));

    // A pen or text choice selects the tool first: the click reports the tool once when it was not
    // current, and the tool is reported again once its setting has changed.
    auto* pen = new PenBoxView(m_penButton, classWindow);
    connect(pen, &PenBoxView::widthChosen, this, [this](int width) {
        clickTool(m_penButton);
        BoardGlobalData::getInstance()->setWritingWidth(width);
        emit buttonClicked(m_penButton->property("id").toInt());
    });
    connect(pen, &PenBoxView::colorChosen, this, [this](const QColor& color) {
        clickTool(m_penButton);
        BoardGlobalData::getInstance()->setWritingColor(color);
        emit buttonClicked(m_penButton->property("id").toInt());
    });

    auto* text = new TextBoxView(m_textButton, classWindow);
    connect(text, &TextBoxView::sizeChosen, this, [this](int size) {
        clickTool(m_textButton);
        BoardGlobalData::getInstance()->setTextSize(size);
        emit buttonClicked(m_textButton->property("id").toInt());
    });
    connect(text, &TextBoxView::colorChosen, this, [this](const QColor& color) {
        clickTool(m_textButton);
        BoardGlobalData::getInstance()->setTextColor(color);
        emit buttonClicked(m_textButton->property("id").toInt());
    });

    auto* shape = new ShapeBoxView(m_shapeButton, classWindow);
    connect(shape, &ShapeBoxView::chosen, this, [this] {
        clickTool(m_shapeButton);
        emit buttonClicked(m_shapeButton->property("id").toInt());
    });
    connect(shape, &ShapeBoxView::shapeChosen, this, [](int kind) {
        if (kind < BoardShapeLine || kind > BoardShapeDiamond) {
            RUV_LOG_WARNING(QStringLiteral("shape box chose unknown shape %1").arg(kind));
            return;
        }
        BoardShapeFactory::setCurrentShape(static_cast<BoardShape>(kind));
    });
    connect(shape, &ShapeBoxView::widthChosen, this, [](int width) { BoardShapeFactory::width = width; });
    connect(shape, &ShapeBoxView::styleChosen, this, [](int style) { BoardShapeFactory::style = style; });
    connect(shape, &ShapeBoxView::colorChosen, this, [](const QColor& color) { BoardShapeFactory::color = color; });

    for (BoxView* box : {static_cast<BoxView*>(screenshot), static_cast<BoxView*>(gadget), static_cast<BoxView*>(pen),
                         static_cast<BoxView*>(text), static_cast<BoxView*>(shape)}) {
        box->setVertical(m_directionSet && !m_vertical);
        box->hide();
        m_boxes.append(box);
    }
}

BoxView* MainToolbarView::gadgetBox() const {
    for (BoxView* box : m_boxes) {
        if (box->getButton() == m_gadgetButton) return box;
    }
    return nullptr;
}

void MainToolbarView::setOperationMode(ToolbarOperationMode mode) {
    m_mode = mode;
    const bool known = mode == ModeAll || mode == ModePenOnly || mode == ModeAnswerSheet;
    const bool full = mode == ModeAll;
    if (known) {
        for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it) {
            const int id = it.key();
            bool shown = true;
            if (mode == ModePenOnly) shown = id == ToolNoneButton || id == ToolPenButton || id == ToolEraserButton;
            if (mode == ModeAnswerSheet) shown = id != ToolLaserButton;
            it.value()->setVisible(shown);
        }
        for (QWidget* widget : {static_cast<QWidget*>(m_screenshotButton), static_cast<QWidget*>(m_separator),
                                static_cast<QWidget*>(m_gadgetButton)}) {
            if (widget) widget->setVisible(full);
        }
        BoardGlobalData* board = BoardGlobalData::getInstance();
        board->setWritingWidth(castFromStandard(2));
        board->setWritingColor(castToColor(full ? BoardColorRed : BoardColorBlue));
        clickTool(m_toolButtons.value(ToolNoneButton));
        if (!full) clickTool(m_penButton);
    }
    // Outside the full set the pen and text boxes stay shut.
    if (m_penButton) m_penButton->setProperty("box", full);
    if (m_textButton) m_textButton->setProperty("box", full);
    setGadgetBoxItemVisible(mode);
    BoardShapeFactory::switchToMode(full);
    BoardGlobalData::getInstance()->switchToMode(full);
    for (BoxView* box : qAsConst(m_boxes)) {
        box->reset();
        box->setMinimal(!full);
    }
    QTimer::singleShot(0, this, [this] {
        adjustSize();
        emit needAdjust();
    });
}

void MainToolbarView::setGadgetBoxItemVisible(ToolbarOperationMode mode) {
    auto* box = qobject_cast<GadgetBoxView*>(gadgetBox());
    if (!box) return;
    const bool teacher = PUserManager::getInstance()->IsSelfTeacher();
    box->setDiceBtnVisible(teacher);
    box->setRaceBtnVisible(teacher);
    box->setClockBtnVisible(teacher);
    box->setAnswerCardBtnVisible(teacher);
    box->setAnswerSheetBtnVisible(teacher);
    box->setScreenShareBtnVisible(mode == ModeAll || teacher);
    RUV_LOG_INFO(QStringLiteral("isVisible=%1").arg(teacher));
    setSaveDataEnable(teacher);
    box->setPraiseListButtonVisible(teacher);
    // A hidden QML grid lays its items out again only when it is shown once.
    box->hide();
    box->show();
    box->hide();
}

void MainToolbarView::setSaveDataEnable(bool enable) {
    BoxView* box = gadgetBox();
    if (!box) return;
    RUV_LOG_INFO(QStringLiteral("enable=%1").arg(enable));
    box->setSaveDataEnable(enable && PUserManager::getInstance()->IsSelfTeacher());
    box->hide();
    box->show();
    box->hide();
}

void MainToolbarView::reset() { clickTool(m_toolButtons.value(ToolNoneButton)); }

void MainToolbarView::clickBoardButton(ToolButtonId id) {
    if (isTool(id)) clickTool(m_toolButtons.value(id));
}

void MainToolbarView::setFaded(bool faded) {
    m_faded = faded;
    if (faded) clickTool(m_toolButtons.value(ToolNoneButton));
    if (m_screenshotButton) m_screenshotButton->setFaded(faded);
    for (MainToolbarButton* tool : qAsConst(m_toolButtons)) tool->setFaded(faded);
}

void MainToolbarView::setDirection(bool vertical) {
    if (vertical == m_vertical) return;
    m_vertical = vertical;
    m_directionSet = true;
    updateToggleButton();
    applyDirection();
}

void MainToolbarView::applyDirection() {
    setStyleSheet(m_vertical ? m_verticalStyle : m_horizontalStyle);
    m_outerLayout->setDirection(m_vertical ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    m_innerLayout->setDirection(m_vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (m_vertical) {
        m_innerLayout->setContentsMargins(kPanelShort, kPanelLong, kPanelShort, kPanelLong);
        m_separator->setFixedSize(kSeparatorLong, kSeparatorThick);
        m_separator->setStyleSheet(QStringLiteral("QFrame{ border-image: url(:/Image/Main/HToolbarSeparator.png); }"));
    } else {
        m_innerLayout->setContentsMargins(kPanelLong, kPanelShort, kPanelLong, kPanelShort);
        m_separator->setFixedSize(kSeparatorThick, kSeparatorLong);
        m_separator->setStyleSheet(QStringLiteral("QFrame{ border-image: url(:/Image/Main/VToolbarSeparator.png); }"));
    }
    // A vertical bar opens its boxes to the left of the buttons, a horizontal one below them.
    for (BoxView* box : qAsConst(m_boxes)) box->setVertical(!m_vertical);
    adjustSize();
}

void MainToolbarView::adjustSize() {
    m_container->resize(m_innerLayout->sizeHint());
    resize(m_outerLayout->sizeHint());
}

void MainToolbarView::updateToggleButton() {
    if (!m_toggleButton) return;
    QString style = QStringLiteral(
                        "QPushButton#MainToolbarToggleButton{border-image: url(:/Image/Main%3/Toggle%1%2Button.png);}"
                        "QPushButton#MainToolbarToggleButton:hover{border-image: url(:/Image/Main%3/Toggle%1%2ButtonHovered.png);}"
                        "QPushButton#MainToolbarToggleButton:pressed{border-image: url(:/Image/Main%3/Toggle%1%2ButtonPressed.png);}")
                        .arg(m_vertical ? QStringLiteral("H") : QStringLiteral("V"),
                             m_collapsed ? QStringLiteral("Out") : QStringLiteral("In"),
                             blackBoard() ? QStringLiteral("Black") : QString());
    // The pull-tab shows only while the pointer is over the bar, or while the bar is away.
    if (!m_collapsed && !m_hovered) style = QStringLiteral("border:none; background-color:transparent;");
    m_toggleButton->setStyleSheet(style);
    m_toggleButton->setFixedSize(m_vertical ? QSize(24, 48) : QSize(48, 24));
}

void MainToolbarView::enterEvent(QEvent* e) {
    QFrame::enterEvent(e);
    if (m_collapsed) return;
    m_hovered = true;
    updateToggleButton();
}

void MainToolbarView::leaveEvent(QEvent* e) {
    QFrame::leaveEvent(e);
    if (m_collapsed) return;
    m_hovered = false;
    updateToggleButton();
}

void MainToolbarView::onToggleButtonClicked() {
    m_collapsed = !m_collapsed;
    QPoint target = pos();
    if (m_vertical) {
        target.rx() += (m_collapsed ? 1 : -1) * (m_container->width() + kSlideExtra);
    } else {
        target.ry() += (m_collapsed ? -1 : 1) * m_container->height();
    }
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(m_slideMs);
    slide->setEasingCurve(QEasingCurve::OutQuad);
    slide->setStartValue(pos());
    slide->setEndValue(target);
    connect(slide, &QPropertyAnimation::finished, this, &MainToolbarView::updateToggleButton);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    updateMask();
}

void MainToolbarView::updateMask() {
    // Away, only the pull-tab takes the pointer; the rest of the bar lets clicks through to the canvas.
    if (m_collapsed) {
        setMask(QRegion(m_toggleButton->geometry()));
    } else {
        clearMask();
    }
}

void MainToolbarView::adjust(bool enable) {
    if (!enable || !m_collapsed) return;
    if (m_vertical) {
        move(x() + m_container->width() + kSlideExtra, y());
    } else {
        move(x(), y() - m_container->height());
    }
}

}  // namespace Lyn
