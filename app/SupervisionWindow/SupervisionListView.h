#pragma once

#include <QImage>
#include <QList>
#include <QListView>
#include <QSet>
#include <QSize>

#include "Http/Supervision/SupervisionCourseInfo.h"
#include "parlo/IPeekerFilter.h"

namespace Lyn {

class SupervisionCourseManager;
class SupervisionListDelegate;
class SupervisionListModel;
class SupervisionPeekerService;

// The body of the supervision window: one cell per course of the shown page with its host's latest live
// picture and nick name, empty cells up to the page size. It is the peek client's frame filter: write
// converts each thumbnail on the player thread and hands the finished picture to the GUI thread. A
// press on a course cell asks for that class (courseSelected).
//
// The pictures of the shown and the previous page's hosts are kept; older ones go, so memory does not
// grow with every host ever seen.
class SupervisionListView : public QListView, public Parlo::IPeekerFilter {
    Q_OBJECT

public:
    // Thumbnails larger than this (either side) are not pictures of this list: dropped with a log line.
    static constexpr unsigned int kMaxFrameSide = 4096;

    SupervisionListView(SupervisionCourseManager* manager, SupervisionPeekerService* service, QWidget* parent = nullptr);

    static QSize itemSize() { return QSize(160, 120); }
    static int itemSpacing() { return 4; }

    // Player thread.
    int write(unsigned int uid, unsigned int roomId, const Parlo::VideoFrame& frame) override;
    // The ARGB picture write makes of a frame: w x h, or the picture size when they differ; null for a
    // frame with a bad size, plane or stride.
    static QImage convertFrame(const Parlo::VideoFrame& frame, const QSize& pictureSize);

    SupervisionListModel* listModel() const { return m_model; }
    SupervisionListDelegate* listDelegate() const { return m_delegate; }

signals:
    void courseSelected(const QString& courseId);
    void writeImage(unsigned int uid, unsigned int roomId, QImage image);

public slots:
    void onCourseImageRemoved(unsigned int uid, unsigned int roomId);
    void updateMouseLeaveIndex(const QModelIndex& index);
    void onIndexClicked(const QModelIndex& index);
    void pageChanged(const QList<Lyn::SupervisionCourseInfo>& courses);
    void onWriting(unsigned int uid, unsigned int roomId, QImage image);

protected:
    void leaveEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QRect cellUpdateRect(const QModelIndex& index) const;

    SupervisionListModel* m_model;
    SupervisionListDelegate* m_delegate;
    const QSize m_pictureSize;
    QSet<unsigned int> m_shownHosts;
};

}  // namespace Lyn
