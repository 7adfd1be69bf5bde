#pragma once

#include <QFrame>
#include <memory>

namespace Lyn {

class ParentMask;

// An in-window frame that darkens its parent while it is shown. The darkening covers the parent (and
// follows its size) until SetMaskRect gives it a rectangle of its own.
class MaskLayerWidget : public QFrame {
    Q_OBJECT
public:
    explicit MaskLayerWidget(QWidget* parent);
    ~MaskLayerWidget() override;

    void SetMaskEnabled(bool enabled) { m_maskEnabled = enabled; }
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
