#include "Common/ui/ShadowDlg.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"
#include "Common/ui/ShadowView.h"

namespace Lyn {

namespace {

// The classroom window is another subsystem's class; it is recognised by its meta-object name and its
// two full-screen signals are connected by name.
const char* const kClassroomWindowClass = "Lyn::ClassroomWindow";

// Follows the classroom window's full-screen state for one dialog: on top while it is full screen.
class ClassroomStackingFollower : public QObject {
    Q_OBJECT
public:
    explicit ClassroomStackingFollower(QWidget* dialog) : QObject(dialog), m_dialog(dialog) {}

public slots:
    void onEnterFullScreen() { setStaysOnTop(true); }
    void onRestoreNormalWindow() { setStaysOnTop(false); }

private:
    // Changing window flags hides a window, so a visible dialog is shown again.
    void setStaysOnTop(bool onTop) {
        const bool wasVisible = m_dialog->isVisible();
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (wasVisible) m_dialog->show();
    }

    QWidget* m_dialog;
};

}  // namespace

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
    if (!window || !window->inherits(kClassroomWindowClass)) return;
    auto* follower = new ClassroomStackingFollower(this);
    connect(window, SIGNAL(signal_enterFullScreen()), follower, SLOT(onEnterFullScreen()));
    connect(window, SIGNAL(signal_restoreNormalWindow()), follower, SLOT(onRestoreNormalWindow()));
}

void ShadowDlg::DrawShadow(QPainter& painter) {
    // Images, not pixmaps: they may outlive the application object at process exit.
    static QList<QImage> pieces;
    const QList<ShadowView::Piece> layout = ShadowView::shadowPieces(size(), m_shadowWidth);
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
        painter.setBrush(QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
        const int w = m_shadowWidth;
        painter.drawRect(QRect(QPoint(w, w), QPoint(width() - 1 - w, height() - 1 - w)));
    }
    QWidget::paintEvent(event);
}

}  // namespace Lyn

#include "ShadowDlg.moc"
