#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class PUClickeWidget;
class QFrame;

namespace Lyn {

class ChatDisplayView;
class ChatEmotionView;
class ChatGroupFilterView;
class ChatInputView;
class ChatToolbarView;

// The class chat panel floating inside the class window: the conversation, the input box, the toolbar
// with the emotion picker and, in group courses, the channel bar. It owns the chat's rules: teacher
// mode, the member's own mute and the room-wide mute with their notices, the relax trigger and the
// channel a text goes to. GUI thread only.
class PublicChatView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 412;
    // The strip at the top that drags the panel.
    static constexpr int kDragStripWidth = 270;
    static constexpr int kDragStripHeight = 30;

    explicit PublicChatView(QWidget* parent);
    ~PublicChatView() override;

    void show();
    void setIdentity(bool teacher);
    bool identity() const { return m_identity; }
    // The local member's own chat right withdrawn.
    void setProhibit(bool prohibit);
    bool isProhibited() const { return m_prohibit; }
    // The room-wide mute; force marks the state the room reports when the member enters.
    void setGlobalProhibit(bool prohibit, bool force);
    bool isGlobalProhibited() const { return m_globalProhibit; }
    // A chat text received from member uid (the room's sender) in channel group.
    void insertMessage(int uid, const QString& text, uint32_t group);
    // The channel notices and sent texts go to, and whose messages are shown: 0 without a channel bar.
    uint32_t currentGroup() const;
    // Whether the emotion picker waits for a choice.
    bool isChoosingEmotion() const { return m_choosingEmotion; }

    ChatInputView* inputView() const { return m_inputView; }
    ChatDisplayView* displayView() const { return m_displayView; }
    ChatToolbarView* toolbarView() const { return m_toolbarView; }
    ChatEmotionView* emotionView() const { return m_emotionView; }
    ChatGroupFilterView* groupFilterView() const { return m_groupFilterView; }
    PUClickeWidget* closeButton() const { return m_closeButton; }

signals:
    // The teacher pressed the all-mute button; true: mute everybody.
    void prohibitButtonClicked(bool prohibit);
    // The local member sent the relax trigger: the class window opens its relax game.
    void relaxRequested();

public slots:
    void onToolButtonClicked(int id);
    void slotGroupChanged(uint32_t grpId, QString grpName);
    void onInputFast();
    void onInputSent(QString message);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void onEmotionChosen(int id);

private:
    void applyMute();
    void addSystemMessage(const QString& text);
    // now: the picker goes at once, not after its closing animation.
    void endEmotionChoice(bool now);
    // Whether a received text of uid is to be dropped: a member without the right to speak.
    bool senderMuted(int uid) const;

    bool m_identity = false;
    bool m_prohibit = false;
    bool m_globalProhibit = false;
    bool m_choosingEmotion = false;
    // What the input box and the toolbar were last told.
    bool m_effectiveMute = false;
    std::optional<QPoint> m_dragOffset;

    QFrame* m_frame = nullptr;
    ChatInputView* m_inputView = nullptr;
    ChatDisplayView* m_displayView = nullptr;
    ChatToolbarView* m_toolbarView = nullptr;
    ChatEmotionView* m_emotionView = nullptr;
    ChatGroupFilterView* m_groupFilterView = nullptr;
    PUClickeWidget* m_closeButton = nullptr;
};

}  // namespace Lyn
