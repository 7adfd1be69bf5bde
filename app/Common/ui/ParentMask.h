#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QRect>

namespace Lyn {

// The darkening frame that masked dialogs and widgets lay over their parent. The frame is a child of
// the parent (the parent's newest, so it lies above what the parent holds), owned here, and covers the
// parent less its layout's margins, following the parent's size until it is given a rectangle of its own.
class ParentMask : public QObject {
public:
    static constexpr const char* kObjectName = "MaskLayerFrame";

    explicit ParentMask(QWidget* parent);
    ~ParentMask() override;

    // The parent's rectangle less its layout's margins.
    static QRect coverRect(const QWidget* parent);

    QFrame* frame() const { return m_frame; }
    // Shows or hides the darkening; without a parent it stays hidden.
    void setVisible(bool visible);
    // A fixed rectangle in the parent's coordinates; the mask stops following the parent's size.
    void setRect(const QRect& rect);
    // Moves the frame to another parent and sizes it to that parent's full size; moved out of any parent
    // (null) it is hidden and keeps its size.
    void moveToParent(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QFrame> m_frame;
    bool m_followParent = true;
};

}  // namespace Lyn
