/*
 * Builds the tool buttons once, files them by id and turns a click on any of them into
 * buttonClicked(id). Role and operation mode together decide which buttons show, so both are
 * remembered. The toolbar does not resize itself after a mode change: it emits needAdjust() and
 * leaves the call of adjust() to its owner.
 */
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Lyn {

MainToolbarView::MainToolbarView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MainToolbarView"));
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    addButton(ToolNoneButton, QStringLiteral("ToolNoneButton"), QStringLiteral("N"));
    addButton(ToolSelectButton, QStringLiteral("ToolSelectButton"), QStringLiteral("S"));
    addButton(ToolPenButton, QStringLiteral("ToolPenButton"), QStringLiteral("P"));
    addButton(ToolShapeButton, QStringLiteral("ToolShapeButton"), QStringLiteral("R"));
    addButton(ToolTextButton, QStringLiteral("ToolTextButton"), QStringLiteral("T"));
    addButton(ToolEraserButton, QStringLiteral("ToolEraserButton"), QStringLiteral("E"));
    addButton(ToolLaserButton, QStringLiteral("ToolLaserButton"), QStringLiteral("L"));
    addButton(ToolSaveButton, QStringLiteral("ToolSaveButton"), QStringLiteral("D"));
    // The answer card of the gadget box; only a teacher starts one.
    addButton(ToolAnswerCardButton, QStringLiteral("ToolAnswerCardButton"), QStringLiteral("Q"))->setVisible(false);
    addButton(ToolUndoButton, QStringLiteral("ToolUndoButton"), QStringLiteral("<"))->setEnabled(false);
    addButton(ToolRedoButton, QStringLiteral("ToolRedoButton"), QStringLiteral(">"))->setEnabled(false);
}

// Returns the button so that the constructor can hide or disable it. The layout order is the order
// of these calls, not that of the ids.
QPushButton* MainToolbarView::addButton(int id, const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setFixedSize(32, 32);
    m_layout->addWidget(button);
    m_buttons.insert(id, button);
    connect(button, &QPushButton::clicked, this, [this, id] { emit buttonClicked(id); });
    return button;
}

void MainToolbarView::setIdentity(bool teacher) {
    m_teacher = teacher;
    if (QPushButton* save = m_buttons.value(ToolSaveButton)) save->setVisible(teacher);
    if (QPushButton* card = m_buttons.value(ToolAnswerCardButton)) card->setVisible(teacher && m_mode == ModeAll);
}

// Goes through the real click, so buttonClicked() follows as for a user. Nothing happens for a
// disabled button or for an id without one, such as ToolPKButton.
void MainToolbarView::clickBoardButton(ToolButtonId id) {
    if (QPushButton* button = m_buttons.value(id)) button->click();
}

void MainToolbarView::setOperationMode(ToolbarOperationMode mode) {
    m_mode = mode;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const int id = it.key();
        // Outside ModeAll just these three stay, for either role.
        const bool penTool = id == ToolNoneButton || id == ToolPenButton || id == ToolEraserButton;
        const bool teacherOnly = id == ToolSaveButton || id == ToolAnswerCardButton;
        // In ModeAll a student sees all but the save and answer card buttons, a teacher sees every
        // one.
        it.value()->setVisible(mode == ModeAll ? (!teacherOnly || m_teacher) : penTool);
    }
    emit needAdjust();
}

// Returns to the neutral tool by a click, so listeners get buttonClicked(0) and can follow.
void MainToolbarView::reset() {
    m_faded = false;
    clickBoardButton(ToolNoneButton);
}

void MainToolbarView::setFaded(bool faded) { m_faded = faded; }

void MainToolbarView::setSaveDataEnable(bool enable) {
    if (QPushButton* save = m_buttons.value(ToolSaveButton)) save->setEnabled(enable);
}

void MainToolbarView::setDirection(bool vertical) {
    m_layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void MainToolbarView::adjust(bool animated) {
    Q_UNUSED(animated);
    adjustSize();
}

}  // namespace Lyn
