#include "ClassroomWindow/Canvas/H5/H5CWView.h"

#include <QResizeEvent>

#include "ClassroomWindow/Board/Core/Layer/MultiplePageBoardView.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

H5CWView::H5CWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent),
      web_view_(new CustomWebEngineView(this)),
      page_toolbar_(new PageToolbarView(this)),
      proxy_widget_(new QWidget(this)) {
    proxy_widget_->setObjectName(QStringLiteral("H5CWViewProxyWidget"));
    proxy_widget_->setAttribute(Qt::WA_NoSystemBackground);
    auto* overlay = new MultiplePageBoardView(this);
    overlay->setProxyWidget(proxy_widget_);
    overlay->hide();
    board_view_ = overlay;
    proxy_widget_->raise();
    page_toolbar_->raise();
}

H5CWView::~H5CWView() = default;

LayerBoardView* H5CWView::boardOverlay() const { return qobject_cast<LayerBoardView*>(board_view_); }

void H5CWView::loadCourseware() {
    RUV_LOG_INFO(QStringLiteral("web view load url") + QStringLiteral(":") +
                 QStringLiteral("cw_info_.original_file_url=%1")
                     .arg(CustomWebEnginePage::loggableUrl(cw_info_.original_file_url)));
    web_view_->load(QUrl(cw_info_.original_file_url));
}

void H5CWView::resizeEvent(QResizeEvent* event) {
    CoursewareBaseWidget::resizeEvent(event);
    const QRect area(QPoint(0, 0), event->size());
    web_view_->setGeometry(area);
    proxy_widget_->setGeometry(area);
    if (board_view_) board_view_->setGeometry(area);
    page_toolbar_->move((area.width() - page_toolbar_->width()) / 2, area.height() - page_toolbar_->height());
}

}  // namespace Lyn
