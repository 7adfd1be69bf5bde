#pragma once

#include <QFrame>

class QHBoxLayout;
class QPushButton;

namespace Lyn {

class MainTabAnimation;

// One tab of the canvas tab bar: the courseware title as a flat button, an optional close button and
// the tab's own width animation. A selected tab shows as its disabled title button.
class MainTabView : public QFrame {
    Q_OBJECT
public:
    enum TabViewType { Normal = 0, Small = 1 };

    MainTabView(TabViewType type, QWidget* parent);

    void setText(const QString& title);
    // The whole title as given (the tool tip shows it as text).
    QString title() const { return m_title; }
    void setClosable(bool closable);
    void setOperable(bool operable);
    void setSelected(bool selected);
    QSize tabSize() const;
    QPushButton* button() const { return m_button; }
    QPushButton* closeButton() const { return m_closeButton; }
    TabViewType type() const { return m_type; }
    MainTabAnimation* animation() const { return m_animation; }

    void startShowAnimation();
    void startCloseAnimation();
    void stopAnimation();
    void setShadowEffect();

    // The layout follows the animated minimum width, not the content.
    QSize sizeHint() const override;

signals:
    void closed();
    void clicked();
    void hideAnimationFinished();

private:
    TabViewType m_type;
    QString m_title;
    QPushButton* m_button;
    QPushButton* m_closeButton = nullptr;
    QHBoxLayout* m_layout;
    MainTabAnimation* m_animation;
};

}  // namespace Lyn
