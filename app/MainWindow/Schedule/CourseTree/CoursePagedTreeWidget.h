#pragma once

#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"

namespace Lyn {

class CoursePagedDataHolder;

// The past courses as a time line, latest day first: every day held, then a loading row while older
// pages remain; scrolling near the bottom asks for the next older page and adds its days. GUI thread only.
class CoursePagedTreeWidget : public CourseTreeWidget {
    Q_OBJECT

public:
    // Within this many pixels of the bottom the next page is asked for.
    static constexpr int kLoadDistance = 60;

    // holder: the history shown; none means CoursePagedDataHolder::getInstance().
    explicit CoursePagedTreeWidget(QWidget* parent = nullptr, CoursePagedDataHolder* holder = nullptr);

    virtual bool isFinal();
    virtual bool getNextPage();
    virtual const QVector<QSharedPointer<CourseInfoObject>>* getDateCourseByDate(const SortableDateString& key);
    virtual int getDistanceByDate(const SortableDateString& key);

    void buildAll() override;
    void initTree() override;
    const CourseDataMap& getCourseMap() override;
    void onVerScrollBarMoved() override;
    void createConnections() override;
    int getCourseKind() override;

    void addLoadingItem();
    void rmLoadingItem();
    void startLoadingMovie();
    void buildTreeByIncrement(const CourseDataMap& increment);

    bool isLoading() const { return m_loading; }
    // The loading row, or none.
    QTreeWidgetItem* loadingItem() const;

public slots:
    virtual void slotDataModify(Lyn::CourseDataMap& courses);
    void onNetError();

private:
    CoursePagedDataHolder* m_holder;
    bool m_loading = false;
};

}  // namespace Lyn
