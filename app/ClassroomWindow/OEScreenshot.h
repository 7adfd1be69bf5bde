#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>

class OEAmplifier;
class OERect;
class OEScreen;
class QPushButton;

// The screen-region capture tool: a full-screen overlay over a frozen, darkened grab of the screen, on
// which the user draws, moves and resizes one selection and confirms it; the selected part of the grab
// comes back through gotScreenshot in device pixels. A top-level window deleted on close; GUI thread.
class OEScreenshot : public QWidget {
    Q_OBJECT
public:
    explicit OEScreenshot(QWidget* parent = nullptr);
    ~OEScreenshot() override;

    OEScreen* screenTool() const { return screenTool_.get(); }
    OERect* rectTool() const { return rectTool_.get(); }
    OEAmplifier* amplifierTool() const { return amplifierTool_.get(); }
    QPushButton* confirmButton() const { return confirmBtn_; }
    QPushButton* cancelButton() const { return cancelBtn_; }
    QRect desktopRect() const { return desktopRect_; }
    bool isDrawing() const { return isLeftPressed_; }

signals:
    void cursorPosChange(int, int);
    void doubleClick();
    void gotScreenshot(const QPixmap& screenshot);
    void signalClose();

public slots:
    void onConfirmBtnClicked();
    void onCancelBtnClicked();
    void onScreenToolPosChanged(int x, int y);
    void onScreenToolSizeChanged(int width, int height);

protected:
    void hideEvent(QHideEvent*) override {}
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void initGlobalScreen();
    void initAmplifier();
    void initMeasureWidget();
    void createScreen(const QPoint& pos);
    void destroyScreen();
    void createButtons();
    void placeButtons();

    bool isLeftPressed_ = false;
    QPoint startPoint_;
    QRect desktopRect_;
    std::shared_ptr<QPixmap> backgroundScreen_;
    std::shared_ptr<QPixmap> originPainting_;
    std::shared_ptr<OEScreen> screenTool_;
    std::shared_ptr<OERect> rectTool_;
    std::shared_ptr<OEAmplifier> amplifierTool_;
    QPushButton* confirmBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};
