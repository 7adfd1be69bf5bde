#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QTreeWidget>
#include <QVector>

#include "Http/Course/CourseListResponse.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"

namespace Lyn {

class CourseDataHolder;
class CourseTreeContentItemWidget;

// The upcoming courses as a time line grouped by day: a header per day and a block of its cards below.
// Day groups are built lazily, three at first and one more each time the user reaches the bottom; a day
// goes when its last card goes. The history tree derives from it. GUI thread only.
class CourseTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    using CourseDataMap = Lyn::CourseDataMap;
    static constexpr int kFirstBuild = 3;

    // store: the upcoming courses shown; none means CourseDataHolder::getInstance().
    explicit CourseTreeWidget(QWidget* parent = nullptr, CourseDataHolder* store = nullptr);

    virtual void buildAll();
    virtual void initTree();
    virtual bool isEmpty();
    virtual const CourseDataMap& getCourseMap();
    virtual void onVerScrollBarMoved();
    virtual void buildTree(int count);
    virtual bool onNewCourseAdded(QSharedPointer<const Lyn::CourseInfoObject> course);
    virtual void createConnections();
    virtual int getCourseKind();

    void jumpTo(QSharedPointer<const Lyn::CourseInfoObject> course);
    void createNewItemGroup(const SortableDateString& key, const QVector<QSharedPointer<CourseInfoObject>>& courses,
                            int index);
    CourseTreeContentItemWidget* createContentWidget(QTreeWidgetItem* topItem, const SortableDateString& key,
                                                     const QVector<QSharedPointer<CourseInfoObject>>& courses);

    int builtCount() const { return m_builtCount; }
    QTreeWidgetItem* dayItem(const QString& keyText) const { return m_dayIndex.value(keyText); }

public slots:
    void slotContentWidgetDestory(QTreeWidgetItem* topItem, Lyn::SortableDateString key);

protected:
    void wheelEvent(QWheelEvent* event) override;

    void removeMapEmptyItem(const SortableDateString& key);
    void courseDateAlreadyExists(QTreeWidgetItem* topItem, const SortableDateString& key,
                                 const QVector<QSharedPointer<CourseInfoObject>>& courses);
    bool courseDateNotExists(const CourseDataMap& map, const SortableDateString& key, int position);
    void expandTreeAndUpdate(bool result);

    QHash<QString, QTreeWidgetItem*> m_dayIndex;
    int m_builtCount = 0;

private:
    CourseDataHolder* m_store;
};

}  // namespace Lyn
