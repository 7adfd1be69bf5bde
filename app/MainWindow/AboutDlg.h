#pragma once

#include <QPoint>

#include "Common/ui/MaskLayerDlg.h"

namespace Lyn {

class ClickableLabel;

// Product name, version and rights notice, with a logo that shakes when clicked and flies away at the
// third click; showing the dialog again puts it back.
class AboutDlg : public MaskLayerDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 400;
    static constexpr int kClicks = 3;
    static constexpr int kAnimationMs = 500;
    static constexpr int kToastMs = 1500;
    static const QPoint kLogoPos;

    explicit AboutDlg(QWidget* parent);

    ClickableLabel* logo() const { return m_logo; }
    // The clicks left, shared by every about dialog of the process.
    static int clicksLeft();

public slots:
    void onIconClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ClickableLabel* m_logo = nullptr;
};

}  // namespace Lyn
