#pragma once

#include <QDialog>
#include <QPoint>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

// The root of the program's dialogs: frameless, dragged by a strip along its top edge, with up to four
// small title buttons in its top-left corner whose icons show only while the pointer is over that
// corner. Return, Enter, Space and Escape neither trigger nor close it unless a subclass allows them.
// Every show centres it over its parent's window.
class MovableFramelessDlg : public QDialog {
    Q_OBJECT
public:
    enum State : int {
        Normal = 0,
        FullScreen = 1,
    };

    // Title-button bits of SetDisplayBtns, SetBtnObjectName and SetBtnSize.
    enum TitleButton : int {
        CloseBtn = 1,
        MinimizeBtn = 2,
        FullScreenBtn = 4,
    };

    // The title-button hover poll and the corner it watches.
    static constexpr int kHoverPollIntervalMs = 200;
    static constexpr int kHoverCornerWidth = 80;
    static constexpr int kHoverCornerHeight = 30;

    explicit MovableFramelessDlg(QWidget* parent = nullptr);
    ~MovableFramelessDlg() override;

    void SetMovable(bool movable) { m_movable = movable; }
    void SetTitleBarHeight(int height) { m_titleBarHeight = height; }
    int TitleBarHeight() const { return m_titleBarHeight; }
    void SetMouseDown(bool down) { m_mouseDown = down; }
    bool IsMouseDown() const { return m_mouseDown; }
    void SetEscapeEnable(bool enable) { m_escapeEnabled = enable; }
    bool IsEscapeEnabled() const { return m_escapeEnabled; }
    void SetEnterEnable(bool enable) { m_enterEnabled = enable; }
    bool IsEnterEnabled() const { return m_enterEnabled; }
    void SetEdgePadding(int padding) { m_edgePadding = padding; }
    int EdgePadding() const { return m_edgePadding; }
    void SetTopPadding(int padding) { m_topPadding = padding; }
    int TopPadding() const { return m_topPadding; }

    void SetDisplayBtns(int bits);
    void SetBtnObjectName(int bit, const QString& name);
    void SetBtnSize(int bit, QSize size);
    void SetWindowState(State state);
    State WindowState() const { return m_windowState; }
    void SetBtnVisible(bool visible);
    void SetMaskVisible(bool visible);

    // A frameless window is minimised like any other here.
    void showMinimized();
    bool FilterKey(QKeyEvent* event) const;

    // One run of the title-button hover rule for the current pointer position (the poll's tick).
    void UpdateTitleButtonsForPointer();

signals:
    void closed();

protected slots:
    virtual void OnCloseClicked();
    virtual void OnMinimizeClicked();
    virtual void OnFullScreenClicked();
    virtual void OnLeaveFullScreenClicked();

protected:
    virtual void CenterToParent();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* buttonForBit(int bit) const;
    void showFullScreenPairForState();
    // The buttons as the pointer's corner asks, within SetBtnVisible's switch.
    void applyBtnVisible(bool visible);

    bool m_movable = true;
    bool m_btnsShown = true;  // SetBtnVisible's switch
    bool m_escapeEnabled = false;
    bool m_enterEnabled = false;
    bool m_spaceEnabled = false;
    int m_titleBarHeight = 40;
    bool m_mouseDown = false;
    QPoint m_lastDragPos;
    State m_windowState = Normal;
    QPushButton* m_closeBtn = nullptr;
    QPushButton* m_minBtn = nullptr;
    QPushButton* m_fullScreenBtn = nullptr;
    QPushButton* m_leaveFullScreenBtn = nullptr;
    int m_edgePadding = 10;
    int m_topPadding = 10;
    int m_btnSpacing = 8;
    QLabel* m_closeMask = nullptr;
    QLabel* m_minMask = nullptr;
    QLabel* m_fullScreenMask = nullptr;
    QTimer* m_hoverTimer = nullptr;
};

}  // namespace Lyn
