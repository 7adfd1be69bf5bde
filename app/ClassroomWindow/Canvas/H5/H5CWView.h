#pragma once

#include <QPointer>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

namespace Lyn {

class CustomWebEngineView;
class LayerBoardView;
class PageToolbarView;

// The H5 page courseware view: the page in a web view, a page toolbar, a proxy widget laid over the page
// (it takes the input that turns pages while the courseware is operable) and a paged board overlay over
// the page. For now only what the operable H5 courseware calls; the courseware views issue completes it
// (page turning, the page bridge, its sync commands).
class H5CWView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    H5CWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~H5CWView() override;

    virtual void loadCourseware();

    CustomWebEngineView* webView() const { return web_view_; }
    PageToolbarView* pageToolbar() const { return page_toolbar_; }
    QWidget* proxyWidget() const { return proxy_widget_; }
    LayerBoardView* boardOverlay() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

    CustomWebEngineView* web_view_;
    PageToolbarView* page_toolbar_;
    QWidget* proxy_widget_;
};

}  // namespace Lyn
