#pragma once

#include <QFrame>

namespace Lyn {

class PKKVPackage;
class PKMetaSyncCmd;
class PKProgressWidget;
struct PKUserInfo;

// The contest panel at the canvas's top edge: the score bar and, under it, the toggle that slides the
// panel up out of sight and back down.
class PKMainWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kOutY = 5;
    static constexpr int kToggleMs = 150;

    explicit PKMainWidget(QWidget* parent);

    // The panel's width for a screen this wide: 596 up to 1920 pixels, proportionally more above.
    static int scaledWidth(int screenWidth);
    // The same for the screen that shows `widget`'s window.
    static int scaledWidthFor(const QWidget* widget);

    void addUserInfo(const Lyn::PKKVPackage& package);
    void udpateUserPraise(const Lyn::PKUserInfo& info);
    void updateUI(const Lyn::PKMetaSyncCmd& cmd);
    void updateTeamMessage(int group);
    bool isToggleInState() const { return y() < 0; }

    PKProgressWidget* bar() const { return m_bar; }
    QWidget* toggle() const { return m_toggle; }

public slots:
    void onToggleBtnClicked();
    void toggleIn();
    void toggleOut();
    void onToggleInFinished();
    void onToggleOutFinished();

signals:
    void clicked();
    void signalOnToggleOut();
    void signalOnToggleIn();

private:
    void slideTo(int y, void (PKMainWidget::*finished)());
    void renameToggle(const char* name);

    PKProgressWidget* m_bar = nullptr;
    QWidget* m_toggle = nullptr;
};

}  // namespace Lyn
