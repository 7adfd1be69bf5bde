#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QPropertyAnimation;
class QPushButton;

namespace Lyn {

class DelayClock;
class DelayTimer;

// The bar of icon buttons that slides down under a participant's tile while the pointer is over it:
// the teacher's or an admin's actions on that participant. It only presents buttons and reports
// clicks; the tile turns them into room actions. It lives in the tile's top-level window so that it
// may hang below the tile.
class PeerFunctionView : public QWidget {
    Q_OBJECT
public:
    enum FunctionButtonId : int {
        StageButton = 1,
        MicrophoneButton = 2,
        ReportEchoButton = 3,
        AuthorizeAllButton = 4,
        AuthorizePenButton = 5,
        GivePraisingButton = 6,
        CloseAllMicrophonesButton = 7,
        OpenAllMicrophonesButton = 8,
    };

    // identity: the tile member's session identity (9 teacher, 12 admin, else a student's set).
    PeerFunctionView(int identity, QWidget* tile, QWidget* parent);

    void setVertical(bool vertical) { m_vertical = vertical; }
    bool isVerticalStrip() const { return m_vertical; }
    void setStageButtonState(bool on);
    void setMicrophoneButtonState(bool on);
    void setAuthorizeAllButtonState(bool on);
    void setAuthorizePenButtonState(bool on);
    void setFunctionButtonEnabled(FunctionButtonId id, bool enabled);
    void setFunctionButtonVisible(FunctionButtonId id, bool visible);

    QPushButton* button(FunctionButtonId id) const { return m_buttons.value(id); }
    QList<FunctionButtonId> buttonIds() const;
    QFrame* container() const { return m_container; }
    bool isHidePending() const;
    // The delays are the look's; tests shorten them.
    void setHideDelay(int ms);
    void setSlideDuration(int ms);
    // The hide delay runs on this clock (null: Qt's timers).
    void setClock(DelayClock* clock);

public slots:
    void show();
    void hide();
    void close();
    void destroyLater();

signals:
    void stageButtonClicked(bool on);
    void microphoneButtonClicked(bool on);
    void authorizeAllButtonClicked(bool on);
    void authorizePenButtonClicked(bool on);
    void reportEchoButtonClicked();
    void givePraisingButtonClicked();
    void closeAllMicrophonesButtonClicked();
    void openAllMicrophonesButtonClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void initView();
    void initTimer();
    void initConnections();
    void initAnimations();
    void setCheckedState(FunctionButtonId id, bool on, const char* offKey, const char* onKey);
    void fitToLayout();
    void place();

    int m_identity;
    bool m_vertical = false;
    DelayTimer* m_hideTimer = nullptr;
    QFrame* m_container = nullptr;
    QPointer<QWidget> m_tile;
    QHBoxLayout* m_layout = nullptr;
    QPropertyAnimation* m_showAnimation = nullptr;
    QPropertyAnimation* m_hideAnimation = nullptr;
    QHash<FunctionButtonId, QPushButton*> m_buttons;
    QList<FunctionButtonId> m_order;
};

}  // namespace Lyn
