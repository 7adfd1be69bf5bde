#include "Common/ui/MaskLayerWidget.h"

#include "Common/ui/ParentMask.h"

namespace Lyn {

MaskLayerWidget::MaskLayerWidget(QWidget* parent) : QFrame(parent), m_mask(std::make_unique<ParentMask>(parent)) {}

MaskLayerWidget::~MaskLayerWidget() = default;

QFrame* MaskLayerWidget::maskFrame() const { return m_mask->frame(); }

void MaskLayerWidget::SetMaskRect(const QRect& rect) { m_mask->setRect(rect); }

void MaskLayerWidget::setParent(QWidget* parent) {
    m_mask->moveToParent(parent);
    QFrame::setParent(parent);
}

void MaskLayerWidget::showEvent(QShowEvent* event) {
    if (m_maskEnabled) {
        m_mask->setVisible(true);
        // The mask was made after this frame, so it would cover it; the frame stays above its darkening.
        raise();
    }
    QFrame::showEvent(event);
}

void MaskLayerWidget::hideEvent(QHideEvent* event) {
    if (m_maskEnabled) m_mask->setVisible(false);
    QWidget::hideEvent(event);
}

}  // namespace Lyn
