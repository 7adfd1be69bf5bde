#pragma once

#include "MainWindow/Schedule/CourseListBaseWidget.h"

namespace Lyn {

class CourseDataHolder;

// The upcoming courses of the course store in a tree by day; joins a class by invitation code.
// GUI thread only.
class CourseListFutureWidget : public CourseListBaseWidget {
    Q_OBJECT

public:
    // store: the upcoming courses; none means CourseDataHolder::getInstance().
    explicit CourseListFutureWidget(QWidget* parent = nullptr, CourseDataHolder* store = nullptr);

    void refreshImpl() override;
    void procEditRequest(const QString& code) override;
    // The course badge's click: the tree at the first incomplete course. Over the loading panel the jump
    // waits for the answer under way; over the network-error panel, or before any list, the page asks
    // again and jumps once the list is in.
    void jumpTo() override;
    CourseTreeWidget* createIntactTree() override;
    void setNoClassTipPanel() override;

    CourseDataHolder* store() const { return m_store; }

public slots:
    void slotCourseCountChanged();

protected:
    void onTreeCreated(CourseTreeWidget* tree) override;

private:
    void jumpToFirstIncomplete();

    CourseDataHolder* m_store;
    bool m_countConnected = false;
    // A click came while no list was shown: the jump is made when the refresh brings one.
    bool m_jumpWhenLoaded = false;
};

}  // namespace Lyn
