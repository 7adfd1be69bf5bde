#pragma once

#include <QSharedPointer>

#include "Http/Course/GetRecordInfoResponse.h"
#include "MainWindow/Schedule/CourseListBaseWidget.h"

namespace Lyn {

class CoursePagedDataHolder;

// The past courses, loaded page by page, in a tree by day; opens the replay of a course by its id.
// GUI thread only.
class CourseListHistoryWidget : public CourseListBaseWidget {
    Q_OBJECT

public:
    // holder: the history; none means CoursePagedDataHolder::getInstance().
    explicit CourseListHistoryWidget(QWidget* parent = nullptr, CoursePagedDataHolder* holder = nullptr);

    void refreshImpl() override;
    void procEditRequest(const QString& courseId) override;
    CourseTreeWidget* createIntactTree() override;
    void setNoClassTipPanel() override;

    CoursePagedDataHolder* holder() const { return m_holder; }

public slots:
    // The record asked for courseId (the reply's record does not carry its course id; the replay needs it).
    void onGetRecordInfoReply(const QSharedPointer<Lyn::GetRecordInfoResponse>& pResp, const QString& courseId);
    void onGetRecordInfoNetError(int code, const QString& msg);

private:
    CoursePagedDataHolder* m_holder;
};

}  // namespace Lyn
