#pragma once

#include <QFrame>
#include <QPointer>

#include "ClassroomWindow/Canvas/Base/CoursewareInfo.h"
#include "ClassroomWindow/ClassMode.h"

class QVBoxLayout;

namespace Lyn {

class BoardView;

// The frame under every courseware view on the canvas. For now only what the web courseware views call:
// the record, the class mode, the board overlay, the content layout, the operable flag, bringing a view
// to the front or sending it back, and the two requests a view makes of the canvas. The courseware views
// issue completes it (downloads, cache, sync interface, meta data).
class CoursewareBaseWidget : public QFrame {
    Q_OBJECT
public:
    CoursewareBaseWidget(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~CoursewareBaseWidget() override;

    virtual void SetOperable(bool operable);
    virtual void OnBringToFront();
    virtual void OnBringToBackground();
    virtual bool toolBarShouldFaded() const;

    CoursewareType GetType() const { return cw_info_.type; }
    quint16 GetId() const { return cw_info_.id; }
    CoursewareInfo GetCoursewareInfo() const { return cw_info_; }
    ClassMode GetClassMode() const { return mode_; }
    BoardView* GetBoardView() const { return board_view_; }
    void SetContentWidget(QWidget* widget);

signals:
    void shouldClose(short id);
    void changeToolBarFaded(bool faded);

protected:
    ClassMode mode_;
    CoursewareInfo cw_info_;
    QVBoxLayout* main_layout_ = nullptr;
    QWidget* content_widget_ = nullptr;
    BoardView* board_view_ = nullptr;
};

}  // namespace Lyn
