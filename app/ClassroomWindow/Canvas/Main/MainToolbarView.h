#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

#include "ClassroomWindow/Canvas/Main/MainToolbarButton.h"

class QBoxLayout;
class QPushButton;

namespace Lyn {

class BoxView;

// The column of drawing tools at the right edge of the classroom canvas, with its pop-up boxes and the
// pull-tab that slides it out of sight. It decides nothing about boards or class tools: every button and
// box item ends in buttonClicked(id), which the canvas turns into a board action or a class tool. The
// only board state it writes is the pen, text and shape defaults chosen in the boxes.
class MainToolbarView : public QFrame {
    Q_OBJECT
public:
    enum ToolButtonId {
        ToolNoneButton = 0,
        ToolSelectButton = 1,
        ToolPenButton = 2,
        ToolTextButton = 3,
        ToolShapeButton = 4,
        ToolEraserButton = 5,
        ToolLaserButton = 6,
        ToolScreenshotButton = 50,
        ToolScreenshotShowWindow = 51,
        ToolScreenshotHideWindow = 52,
        ToolGadgetButton = 100,
        ToolDice = 101,
        ToolRace = 102,
        ToolClock = 103,
        ToolAnswerCard = 104,
        ToolAnswerSheet = 105,
        ToolScreenShare = 106,
        ToolSaveData = 107,
        ToolLoadData = 108,
        ToolPraiseRanking = 502,
        ToolPKButton = 601,
        ToolUndoButton = 700,
        ToolRedoButton = 701,
    };
    enum ToolbarOperationMode { ModeAll = 0, ModePenOnly = 1, ModeAnswerSheet = 2 };

    static const char* const kHorizontalStyle;
    static const char* const kVerticalStyle;
    static const char* const kHorizontalBlackStyle;
    static const char* const kVerticalBlackStyle;

    explicit MainToolbarView(QWidget* parent);

    // Builds the boxes (once); a non-teacher gets no team-contest button.
    void setIdentity(bool isTeacher);
    void setOperationMode(ToolbarOperationMode mode);
    ToolbarOperationMode operationMode() const { return m_mode; }
    void setSaveDataEnable(bool enable);
    void reset();
    void clickBoardButton(ToolButtonId id);
    void setFaded(bool faded);
    bool isFaded() const { return m_faded; }
    void setDirection(bool vertical);
    bool isVertical() const { return m_vertical; }
    bool isCollapsed() const { return m_collapsed; }
    void adjust(bool enable);
    void adjustSize();

    void initBoxViews(bool unused);
    void setGadgetBoxItemVisible(ToolbarOperationMode mode);
    void initStyles();
    void initView();

    // The button of an id (tool, screenshot, toolbox, team contest, undo, redo); null for others.
    MainToolbarButton* button(int id) const;
    QList<BoxView*> boxes() const { return m_boxes; }
    QWidget* toggleButton() const;
    QFrame* container() const { return m_container; }
    // The slide's duration (tests shorten it).
    void setSlideDuration(int ms) { m_slideMs = ms; }

signals:
    void needAdjust();
    void buttonClicked(int id);

public slots:
    void updateToggleButton();
    void onToggleButtonClicked();

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void onButtonClicked(MainToolbarButton* button);
    void clickTool(MainToolbarButton* button);
    BoxView* gadgetBox() const;
    void applyDirection();
    void updateMask();
    bool blackBoard() const { return m_board != 0; }

    int m_board = 0;
    bool m_hovered = false;
    bool m_collapsed = false;
    bool m_vertical = false;
    bool m_directionSet = false;  // a direction was applied (construction lays the bar out vertically)
    bool m_faded = false;
    bool m_teacher = false;
    int m_slideMs = 150;
    ToolbarOperationMode m_mode = ModeAll;
    QString m_verticalStyle;
    QString m_horizontalStyle;
    QBoxLayout* m_outerLayout = nullptr;
    QBoxLayout* m_innerLayout = nullptr;
    QFrame* m_container = nullptr;
    QFrame* m_separator = nullptr;
    QPushButton* m_toggleButton = nullptr;
    MainToolbarButton* m_screenshotButton = nullptr;
    MainToolbarButton* m_gadgetButton = nullptr;
    MainToolbarButton* m_pkButton = nullptr;
    MainToolbarButton* m_undoButton = nullptr;
    MainToolbarButton* m_redoButton = nullptr;
    MainToolbarButton* m_penButton = nullptr;
    MainToolbarButton* m_textButton = nullptr;
    MainToolbarButton* m_shapeButton = nullptr;
    QList<BoxView*> m_boxes;
    QHash<int, MainToolbarButton*> m_toolButtons;
};

}  // namespace Lyn
