/*
 * Ties a ParentMask to the dialog's show and hide events, so the parent is darkened for as long as
 * the dialog is visible.
 */
#include "Common/ui/MaskLayerDlg.h"

#include "Common/ui/ParentMask.h"

namespace Lyn {

MaskLayerDlg::MaskLayerDlg(QWidget* parent) : ShadowDlg(parent), m_mask(std::make_unique<ParentMask>(parent)) {}

// Defined here because unique_ptr needs the complete ParentMask to delete it.
MaskLayerDlg::~MaskLayerDlg() = default;

QFrame* MaskLayerDlg::maskFrame() const { return m_mask->frame(); }

void MaskLayerDlg::SetMaskRect(const QRect&) {}

// QWidget::setParent is not virtual: called through a QWidget pointer, it would leave the mask on
// the old parent.
void MaskLayerDlg::setParent(QWidget* parent) {
    m_mask->moveToParent(parent);
    QWidget::setParent(parent);
}

void MaskLayerDlg::showEvent(QShowEvent* event) {
    if (m_maskEnabled) m_mask->setVisible(true);
    ShadowDlg::showEvent(event);
}

void MaskLayerDlg::hideEvent(QHideEvent* event) {
    if (m_maskEnabled) m_mask->setVisible(false);
    QWidget::hideEvent(event);
}

}  // namespace Lyn
