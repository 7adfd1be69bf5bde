#pragma once

#include "Common/ui/ShadowDlg.h"

class QPushButton;

namespace Lyn {

// The base of every answer-card window: a shadowed frameless tool window dragged by its top strip and
// shown again whenever the class window enters or leaves full screen.
class AnswerCardBaseWidget : public ShadowDlg {
    Q_OBJECT
public:
    explicit AnswerCardBaseWidget(QWidget* parent);

public slots:
    void onEnterFullScreen() { show(); }
    void onLeaveFullScreen() { show(); }

protected:
    // The windows' shared 98 × 36 action button ("CommonBtn1") with the text of textId.
    static QPushButton* makeCommonButton(const char* textId, QWidget* parent);
    void mousePressEvent(QMouseEvent* event) override { MovableFramelessDlg::mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { MovableFramelessDlg::mouseMoveEvent(event); }
};

}  // namespace Lyn
