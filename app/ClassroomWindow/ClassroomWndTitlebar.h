#pragma once

#include <functional>

#include <QFrame>
#include <QPoint>
#include <QSize>

#include "ClassroomWindow/ClassMode.h"

class PUClickeWidget;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTimer;

namespace Lyn {

// The 26-pixel strip at the top of the class window: round window controls (shown only while the
// pointer is in the top-left corner, masks otherwise), the course title with its copy button, the
// student count and the finish-class button for the roles that may see them, the network quality icon,
// and the smart-pen and device buttons. Clicks become signals the class window handles. GUI thread only.
class ClassroomWndTitlebar : public QFrame {
    Q_OBJECT

public:
    enum State : int {
        Normal = 0,
        FullScreen = 1,
    };

    // Network quality levels of the icon; NotShown until the first state report.
    enum NetworkLevel : int {
        NetworkNotShown = 0,
        NetworkGood = 1,
        NetworkGeneral = 2,
        NetworkPoor = 3,
    };

    static constexpr int kHeight = 26;
    // The window controls appear while the pointer is inside this top-left rectangle.
    static constexpr int kHoverAreaWidth = 80;
    static constexpr int kHoverAreaHeight = 30;
    static constexpr int kHoverPollIntervalMs = 200;
    // Thresholds of the network icon: loss in tenths of a percent, round trip in milliseconds.
    static constexpr int kPoorLossTenths = 80;
    static constexpr int kPoorRttMs = 300;
    static constexpr int kGeneralLossTenths = 20;
    static constexpr int kGeneralRttMs = 150;

    ClassroomWndTitlebar(ClassMode mode, QWidget* parent);
    ~ClassroomWndTitlebar() override;

    void SetTitle(const QString& title);
    void SetStudentCount(int count);
    // Shows the parts only the teacher (finish button, count) and the admin (count) may see.
    void SetTitleBtnState();
    void SetNetStatus(int loss, int rtt);
    // The network icon's position in the parent's coordinates; the null point while it is not shown.
    QPoint NetStatusIconPositionToParent() const;
    QSize NetStatusIconSize() const;
    void SetPenStatus(bool connected);
    void SetState(State state);

    // The second confirmation of finishing the class.
    void finishClass();

    State state() const { return m_state; }
    int networkLevel() const { return m_networkLevel; }

signals:
    void signal_minimizeClicked();
    void signal_maximizeClicked();
    void signal_closeClicked();
    void signal_devSelectClicked(const QPoint& btn_pos, const QSize& size);
    void signal_blePenClicked(const QPoint& btn_pos, const QSize& size);
    void signal_finishClass();

public slots:
    void slotFinishClassClicked();
    void slotCopyCourseValue();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pollHover();
    void showFinishBox(const QString& text, const QString& confirmText, const std::function<void()>& onConfirm);

    ClassMode m_mode = ClassModeLive;
    State m_state = Normal;
    int m_networkLevel = NetworkNotShown;

    PUClickeWidget* m_titleArea = nullptr;
    QLabel* m_titleLabel = nullptr;
    PUClickeWidget* m_copyBtn = nullptr;
    QLabel* m_studentCountIcon = nullptr;
    QLabel* m_studentCountLabel = nullptr;
    QPushButton* m_finishClassBtn = nullptr;
    QLabel* m_networkIcon = nullptr;
    QPushButton* m_penBtn = nullptr;
    QPushButton* m_deviceBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
    QPushButton* m_minBtn = nullptr;
    QPushButton* m_fullScreenBtn = nullptr;
    QPushButton* m_leaveFullScreenBtn = nullptr;
    QLabel* m_closeMask = nullptr;
    QLabel* m_minMask = nullptr;
    QLabel* m_fullScreenMask = nullptr;

    // Owned by the layout.
    QSpacerItem* m_spacerA = nullptr;  // between the student-count icon and the count
    QSpacerItem* m_spacerB = nullptr;  // after the count
    QSpacerItem* m_spacerC = nullptr;  // before the network icon

    QTimer* m_pollTimer = nullptr;
};

}  // namespace Lyn
