#pragma once

#include <QHash>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace Lyn {

// The strip between the chat's message list and its input box: the emotion button and, in teacher mode,
// the all-mute button at its right end.
class ChatToolbarView : public QWidget {
    Q_OBJECT
public:
    enum ChatToolButtonId : int {
        EmotionButton = 1,
    };

    explicit ChatToolbarView(QWidget* parent = nullptr);

    // Teacher mode adds the all-mute button once; a button once added stays.
    void setIdentity(bool teacher);
    // Muted members cannot use the tool buttons; the all-mute button is left alone.
    void setProhibit(bool prohibit);
    // The room's all-mute state on the all-mute button (checked: muted).
    void setGlobalProhibit(bool muted);
    // Drops the emotion button's hover look: the picker grabs the mouse before the button sees it leave.
    void reset();

    QPushButton* toolButton(int id) const { return m_toolButtons.value(id); }
    QPushButton* prohibitButton() const { return m_prohibitButton; }

signals:
    void toolButtonClicked(int id);
    void prohibitButtonClicked(bool prohibit);

private:
    QHBoxLayout* m_layout = nullptr;
    QHash<int, QPushButton*> m_toolButtons;
    QPushButton* m_prohibitButton = nullptr;
};

}  // namespace Lyn
