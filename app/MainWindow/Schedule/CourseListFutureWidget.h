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
    void jumpTo() override;
    CourseTreeWidget* createIntactTree() override;
    void setNoClassTipPanel() override;

    CourseDataHolder* store() const { return m_store; }

public slots:
    void slotCourseCountChanged();

protected:
    void onTreeCreated(CourseTreeWidget* tree) override;

private:
    CourseDataHolder* m_store;
    bool m_countConnected = false;
};

}  // namespace Lyn
