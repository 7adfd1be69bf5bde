#pragma once

#include <memory>

#include "Common/ui/ShadowDlg.h"

class QFrame;

namespace Lyn {

class ParentMask;

// A shadow dialog that darkens its parent while it is shown. The darkening frame is a child of the
// parent (not of the dialog), owned by the dialog, and keeps covering the parent when it is resized.
class MaskLayerDlg : public ShadowDlg {
    Q_OBJECT

public:
    explicit MaskLayerDlg(QWidget* parent);
    ~MaskLayerDlg() override;

    void SetMaskEnabled(bool enabled) { m_maskEnabled = enabled; }
    // The mask always covers the parent; a rectangle given here is not used.
    void SetMaskRect(const QRect& rect);
    void setParent(QWidget* parent);
    QFrame* maskFrame() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_maskEnabled = true;
    std::unique_ptr<ParentMask> m_mask;
};

}  // namespace Lyn
