#include "SupervisionWindow/SupervisionListView.h"

#include <QScrollBar>

#include <libyuv.h>

#include <cstdlib>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListDelegate.h"
#include "SupervisionWindow/SupervisionListModel.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"

namespace Lyn {

namespace {

void freeBuffer(void* buffer) { std::free(buffer); }

bool frameIsSound(const Parlo::VideoFrame& f) {
    if (f.width == 0 || f.height == 0 || f.width > SupervisionListView::kMaxFrameSide ||
        f.height > SupervisionListView::kMaxFrameSide)
        return false;
    if (!f.data_y || !f.data_u || !f.data_v) return false;
    const int chromaWidth = static_cast<int>((f.width + 1) / 2);
    return f.stride_y >= static_cast<int>(f.width) && f.stride_u >= chromaWidth && f.stride_v >= chromaWidth;
}

}  // namespace

SupervisionListView::SupervisionListView(SupervisionCourseManager* manager, SupervisionPeekerService* service,
                                         QWidget* parent)
    : QListView(parent), m_pictureSize(itemSize()) {
    qRegisterMetaType<QImage>("QImage");
    m_model = new SupervisionListModel(this);
    m_delegate = new SupervisionListDelegate(this, m_model);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setStyleSheet(QStringLiteral("QListView#SupervisionListView\t{\tborder: none;\tbackground: transparent;\tpadding-left: "
                                 "%1px;\t}")
                      .arg(SupervisionScalingSupport::listViewPaddingLeft()));
    setObjectName(QStringLiteral("SupervisionListView"));
    setMouseTracking(true);
    setViewMode(QListView::IconMode);
    setLayoutMode(QListView::SinglePass);
    setSpacing(itemSpacing());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    verticalScrollBar()->setEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(service, &SupervisionPeekerService::singleUserPeekStopped, this, &SupervisionListView::onCourseImageRemoved);
    connect(m_delegate, &SupervisionListDelegate::mouseLeaveIndex, this, &SupervisionListView::updateMouseLeaveIndex);
    connect(m_delegate, &SupervisionListDelegate::indexClicked, this, &SupervisionListView::onIndexClicked);
    connect(manager, &SupervisionPageManager::currentPageUpdated, this, &SupervisionListView::pageChanged);
    connect(manager, &SupervisionPageManager::currentPageUpdatedWithoutAdvance, m_model,
            &SupervisionListModel::onPageDataChanged);
    connect(manager, &SupervisionPageManager::pageMateUpdated, this,
            [this](int, int, const QList<SupervisionCourseInfo>& courses) { pageChanged(courses); });
    connect(this, &SupervisionListView::writeImage, this, &SupervisionListView::onWriting);
    service->registerFilter(this);
}

QImage SupervisionListView::convertFrame(const Parlo::VideoFrame& frame, const QSize& pictureSize) {
    if (!frameIsSound(frame)) return QImage();
    const int w = static_cast<int>(frame.width);
    const int h = static_cast<int>(frame.height);
    auto* argb = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
    if (!argb) return QImage();
    libyuv::I420ToARGB(frame.data_y, frame.stride_y, frame.data_u, frame.stride_u, frame.data_v, frame.stride_v, argb,
                       w * 4, w, h);
    if (QSize(w, h) == pictureSize) {
        return QImage(argb, w, h, w * 4, QImage::Format_ARGB32, &freeBuffer, argb);
    }
    const int pw = pictureSize.width();
    const int ph = pictureSize.height();
    auto* scaled = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pw) * ph * 4));
    if (!scaled) {
        std::free(argb);
        return QImage();
    }
    libyuv::ARGBScale(argb, w * 4, w, h, scaled, pw * 4, pw, ph, libyuv::kFilterBox);
    std::free(argb);
    return QImage(scaled, pw, ph, pw * 4, QImage::Format_ARGB32, &freeBuffer, scaled);
}

int SupervisionListView::write(unsigned int uid, unsigned int roomId, const Parlo::VideoFrame& frame) {
    QImage image = convertFrame(frame, m_pictureSize);
    if (image.isNull()) {
        RUV_LOG_WARNING(QStringLiteral("thumbnail dropped") + QStringLiteral(":") +
                        QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                        QStringLiteral("width=%1").arg(RuvDebugString(frame.width)) + QStringLiteral(",") +
                        QStringLiteral("height=%1").arg(RuvDebugString(frame.height)) + QStringLiteral(",") +
                        QStringLiteral("stride_y=%1").arg(RuvDebugString(frame.stride_y)));
        return 0;
    }
    emit writeImage(uid, roomId, image);
    return 0;
}

void SupervisionListView::onWriting(unsigned int uid, unsigned int roomId, QImage image) {
    m_delegate->updateUserImage(uid, roomId, image);
    const QModelIndex index = m_model->indexForUid(uid);
    if (index.isValid()) viewport()->update(cellUpdateRect(index));
}

void SupervisionListView::onCourseImageRemoved(unsigned int uid, unsigned int roomId) {
    m_delegate->removeUserImage(uid, roomId);
    viewport()->update();
}

QRect SupervisionListView::cellUpdateRect(const QModelIndex& index) const {
    return visualRect(index).translated(SupervisionScalingSupport::listViewPaddingLeft(), 0).adjusted(0, 0, 4, 0);
}

void SupervisionListView::updateMouseLeaveIndex(const QModelIndex& index) {
    if (!index.isValid()) return;
    viewport()->update(cellUpdateRect(index));
    if (currentIndex().isValid()) viewport()->update(cellUpdateRect(currentIndex()));
}

void SupervisionListView::onIndexClicked(const QModelIndex& index) {
    emit courseSelected(index.data(SupervisionListModel::CourseIdRole).toString());
}

void SupervisionListView::pageChanged(const QList<Lyn::SupervisionCourseInfo>& courses) {
    // Pictures of the hosts of this page and the one before stay; a host seen again shows its last one.
    QSet<unsigned int> hosts;
    for (const SupervisionCourseInfo& c : courses) hosts.insert(c.host_uid);
    m_delegate->keepUserImages(hosts + m_shownHosts);
    m_shownHosts = hosts;

    m_model->onPageDataChanged(courses);
    QModelIndex current;
    if (QWidget* classroom = HttpUiHooks::currentClassroom()) {
        CourseInfo info;
        if (HttpUiHooks::classroomGetCourseInfo) HttpUiHooks::classroomGetCourseInfo(classroom, info);
        if (info.host_uid != 0) current = m_model->indexForUid(info.host_uid);
    }
    setCurrentIndex(current);
    if (!current.isValid()) m_delegate->setSelectedIndex(QModelIndex());
    viewport()->update();
}

void SupervisionListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!current.isValid()) {
        m_delegate->setSelectedIndex(QModelIndex());
    } else if (current.data(SupervisionListModel::IsCourseRole).toBool()) {
        m_delegate->setSelectedIndex(current);
    }
    viewport()->update();
}

void SupervisionListView::leaveEvent(QEvent* event) {
    m_delegate->onMouseLeaveParent();
    viewport()->update();
    QListView::leaveEvent(event);
}

}  // namespace Lyn
