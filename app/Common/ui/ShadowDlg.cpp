/*
 * Builds a dialog with a content frame inset by the shadow width, paints its background and draws
 * the shadow images around it. The same m_shadowWidth sets the layout margins, the painted
 * rectangle and the shadow layout, so the three stay aligned. If a full-screen hook is installed
 * when a dialog with a parent is built, the dialog also toggles its stay-on-top flag through it.
 */
#include "Common/ui/ShadowDlg.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"
#include "Common/ui/ShadowView.h"

namespace Lyn {

namespace {

// Follows the classroom window's full-screen state for one dialog: on top while it is full screen.
// Changing window flags hides a window, so a visible dialog is shown again.
void setStaysOnTop(QWidget* dialog, bool onTop) {
    // Read before the flag change, after which isVisible() would be false.
    const bool wasVisible = dialog->isVisible();
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) dialog->show();
}

}  // namespace

// Empty until assigned; dialogs built before that are not hooked up later.
std::function<bool(QWidget*, QObject*, std::function<void()>, std::function<void()>)>
    ShadowDlg::connectClassroomFullScreen;

ShadowDlg::ShadowDlg(QWidget* parent) : MovableFramelessDlg(parent) {
    if (parent) setWindowFlags(windowFlags() | Qt::Tool);
    SetEdgePadding(EdgePadding());
    SetTopPadding(TopPadding() + m_shadowWidth);
    m_contentFrame = new QFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_shadowWidth, m_shadowWidth, m_shadowWidth, m_shadowWidth);
    layout->addWidget(m_contentFrame);
    adjustClassroomWindowParent(parent);
}

void ShadowDlg::adjustClassroomWindowParent(QWidget* parent) {
    if (!parent) return;
    QWidget* window = parent->window();
    if (!window || !connectClassroomFullScreen) return;
    connectClassroomFullScreen(
        window, this, [this] { setStaysOnTop(this, true); }, [this] { setStaysOnTop(this, false); });
}

void ShadowDlg::DrawShadow(QPainter& painter) {
    // Images, not pixmaps: they may outlive the application object at process exit.
    static QList<QImage> pieces;
    const QList<ShadowView::Piece> layout = ShadowView::shadowPieces(size(), m_shadowWidth);
    // Loaded once and shared by all dialogs, then matched to the layout by index, so shadowPieces
    // must keep its order. An image that failed to load stays null and is skipped below.
    if (pieces.isEmpty()) {
        for (const ShadowView::Piece& piece : layout) pieces.append(QImage(piece.path));
    }
    for (int i = 0; i < layout.size() && i < pieces.size(); ++i) {
        const QRect& target = layout[i].target;
        if (pieces[i].isNull() || target.isEmpty()) continue;
        painter.drawImage(target, pieces[i].scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

void ShadowDlg::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Looked up on each paint, so a new skin's colour shows at the next repaint.
        painter.setBrush(QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
        const int w = m_shadowWidth;
        // With shadow width 10, a 300 x 200 dialog fills (10, 10) to (289, 189), or 280 x 180.
        painter.drawRect(QRect(QPoint(w, w), QPoint(width() - 1 - w, height() - 1 - w)));
    }
    // The block above has ended its painter, since a widget allows only one active painter at a
    // time.
    QWidget::paintEvent(event);
}

}  // namespace Lyn
