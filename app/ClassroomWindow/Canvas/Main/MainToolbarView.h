#pragma once

#include <QFrame>
#include <QMap>

class QBoxLayout;
class QPushButton;

namespace Lyn {

// The canvas's drawing toolbar, as far as the canvas drives it: the tool buttons by id, the role's tools,
// the operation modes, fading, the save-data, undo and redo buttons, direction and placement. The bars
// issue completes its look and pop-up boxes.
class MainToolbarView : public QFrame {
    Q_OBJECT
public:
    enum ToolButtonId {
        ToolNoneButton = 0,
        ToolSelectButton = 1,
        ToolPenButton = 2,
        ToolShapeButton = 3,
        ToolTextButton = 4,
        ToolEraserButton = 5,
        ToolLaserButton = 6,
        ToolAnswerCardButton = 104,
        ToolSaveButton = 400,
        ToolPraiseRankingButton = 502,
        ToolPKButton = 601,
        ToolUndoButton = 700,
        ToolRedoButton = 701,
    };
    enum ToolbarOperationMode { ModeAll = 0, ModePenOnly = 1, ModeAnswerSheet = 2 };

    explicit MainToolbarView(QWidget* parent);

    void setIdentity(bool teacher);
    void clickBoardButton(ToolButtonId id);
    void setOperationMode(ToolbarOperationMode mode);
    ToolbarOperationMode operationMode() const { return m_mode; }
    void reset();
    void setFaded(bool faded);
    bool isFaded() const { return m_faded; }
    void setSaveDataEnable(bool enable);
    void setDirection(bool vertical);
    void adjust(bool animated);
    QPushButton* button(int id) const { return m_buttons.value(id); }

signals:
    void buttonClicked(int id);
    void needAdjust();

private:
    QPushButton* addButton(int id, const QString& objectName, const QString& text);

    QBoxLayout* m_layout;
    QMap<int, QPushButton*> m_buttons;
    ToolbarOperationMode m_mode = ModeAll;
    bool m_teacher = false;
    bool m_faded = false;
};

}  // namespace Lyn
