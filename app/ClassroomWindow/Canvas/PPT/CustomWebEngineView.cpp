/*
 * Wraps a web view around a CustomWebEnginePage and reacts to its load signals. Progress switches
 * the loading animation on and off, a failed load is logged, and a dead render process or a
 * context menu request becomes a signal for the owner. The animation's widgets are built at the
 * first progress and then reused.
 */
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"

#include <QContextMenuEvent>

#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
const QString kLoadingAnimation = QStringLiteral(":/Image/Content/schedule/loading.gif");
}  // namespace

CustomWebEngineView::CustomWebEngineView(QWidget* parent) : PWebEngineView(parent) {
    setAcceptDrops(false);
    // The page is a child of the view and goes with it. It is set before the connections below,
    // which rely on the view passing on the page's signals.
    setPage(new CustomWebEnginePage(this));
    connect(this, &QWebEngineView::loadProgress, this, &CustomWebEngineView::onLoadProgressChanged);
    connect(this, &QWebEngineView::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                RUV_LOG_INFO(QStringLiteral("status=%1").arg(status) + QStringLiteral(",") +
                             QStringLiteral("exitCode=%1").arg(exitCode));
                emit signal_webProcessTerminated();
            });
    connect(this, &QWebEngineView::loadFinished, this, &CustomWebEngineView::onLoadFinishedResult);
}

CustomWebEngineView::~CustomWebEngineView() = default;

CustomWebEnginePage* CustomWebEngineView::customPage() const { return qobject_cast<CustomWebEnginePage*>(page()); }

void CustomWebEngineView::showLoadingView() {
    if (!m_loadingLabel) {
        auto* label = new QLabel(this);
        // The movie is a child of the label, so deleting the label clears both guarded pointers.
        auto* movie = new QMovie(kLoadingAnimation, QByteArray(), label);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(kLoadingSize, kLoadingSize);
        // Placed once: a later resize of the view leaves it where it was.
        label->move(width() / 2 - label->width() / 2, height() / 2 - label->height() / 2);
        movie->setScaledSize(label->size());
        label->setMovie(movie);
        m_loadingLabel = label;
        m_loadingMovie = movie;
    }
    m_loadingLabel->show();
    // Raised each time, as widgets added since would otherwise cover it.
    m_loadingLabel->raise();
    if (m_loadingMovie) m_loadingMovie->start();
}

void CustomWebEngineView::hideLoadingView() {
    if (m_loadingLabel) m_loadingLabel->hide();
    if (m_loadingMovie) m_loadingMovie->stop();
}

void CustomWebEngineView::onLoadFinished() { hideLoadingView(); }

void CustomWebEngineView::onLoadProgressChanged(int progress) {
    // Both ends count as not loading: 0 and 100 hide the animation, 1 to 99 show it.
    if (progress > 0 && progress < 100) {
        showLoadingView();
    } else {
        hideLoadingView();
    }
}

void CustomWebEngineView::onLoadFinishedResult(bool ok) {
    if (ok) return;
    // A first load that failed never became the view's address: the address asked for says which.
    const QUrl shown = url().isEmpty() ? page()->requestedUrl() : url();
    RUV_LOG_INFO(QStringLiteral("load html failed:") + QStringLiteral(":") +
                 QStringLiteral("this->url().toString()=%1").arg(CustomWebEnginePage::loggableUrl(shown.toString())));
}

void CustomWebEngineView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event without calling the base class keeps the engine's menu away and stops
    // the event from reaching the parent widget.
    event->accept();
    emit signal_contexMenuEvent();
}

}  // namespace Lyn
