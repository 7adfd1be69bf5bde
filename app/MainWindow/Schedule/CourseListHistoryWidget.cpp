/*
 * Feeds the base page from the paged history holder, whose signals drive the base slots for
 * success, network failure and error answers. Separately, it opens a replay by course id: it asks
 * the service for the record, then enters the replay or shows a toast with the reason. These
 * requests leave the list and its state untouched.
 */
#include "MainWindow/Schedule/CourseListHistoryWidget.h"

#include "Base/Locale.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseCommonRequest.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseTree/CoursePagedTreeWidget.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"
#include "MainWindow/Schedule/TipPanel.h"

namespace Lyn {

// The holder may be shared, and its signals arrive here whoever started the refresh, so the tree
// is rebuilt then as well.
CourseListHistoryWidget::CourseListHistoryWidget(QWidget* parent, CoursePagedDataHolder* holder)
    : CourseListBaseWidget(parent), m_holder(holder ? holder : CoursePagedDataHolder::getInstance()) {
    connect(m_holder, &CoursePagedDataHolder::refreshDone, this, &CourseListHistoryWidget::onRefreshDone);
    connect(m_holder, &CoursePagedDataHolder::netError, this, &CourseListHistoryWidget::onRefreshNetError);
    connect(m_holder, &CoursePagedDataHolder::fetchDataError, this, &CourseListHistoryWidget::onRespondError);
}

void CourseListHistoryWidget::refreshImpl() { m_holder->refresh(); }

CourseTreeWidget* CourseListHistoryWidget::createIntactTree() { return new CoursePagedTreeWidget(nullptr, m_holder); }

void CourseListHistoryWidget::setNoClassTipPanel() { m_tipPanel->setPanelType(TipPanel::PanelNoHistory); }

void CourseListHistoryWidget::procEditRequest(const QString& courseId) {
    if (courseId.isEmpty()) return;
    // A client of its own per request, so its answer is this course's whatever else is in flight; it
    // goes once it has answered (a reply or a failure, one of the two always comes).
    auto* client = new CourseHttpHelper(this);
    // The lambda keeps its own copy of the course id, which the reply handler needs later. The
    // client is released with deleteLater() because this code runs inside a signal the client
    // itself is sending, where a direct delete would destroy the sender in mid-call.
    connect(client, &CourseHttpHelper::signalGetRecordInfoReply, this,
            [this, client, courseId](const QSharedPointer<GetRecordInfoResponse>& resp) {
                client->deleteLater();
                onGetRecordInfoReply(resp, courseId);
            });
    connect(client, &CourseHttpHelper::signalGetRecordInfoNetError, this, [this, client](int code, const QString& msg) {
        client->deleteLater();
        onGetRecordInfoNetError(code, msg);
    });
    CourseCommonRequest request;
    request.course_id = courseId;
    client->getRecordInfo(request);
}

// A null reply is ignored, and a code other than 0 shows the service's own message. After that the
// record decides: flag 1 with an address opens the replay, flag 1 without one is not ready, and
// any other flag means none was set.
void CourseListHistoryWidget::onGetRecordInfoReply(const QSharedPointer<GetRecordInfoResponse>& pResp,
                                                   const QString& courseId) {
    if (!pResp) return;
    if (pResp->code != 0) {
        ToastWidget::Display(this, pResp->msg, kToastMs);
        return;
    }
    // Works on a copy, so filling in the id does not alter the shared reply. An id the reply does
    // carry is kept.
    CourseInfo info = pResp->info;
    if (info.course_id.isEmpty()) info.course_id = courseId;
    if (info.isrecord == 1 && !info.recordurl.isEmpty()) {
        enterRoomReplay(info);
    } else if (info.isrecord == 1) {
        ToastWidget::Display(this, Locale::Text("IDS_COURSE_REPLAY_NOT_READY"), kToastMs);
    } else {
        ToastWidget::Display(this, Locale::Text("IDS_COURSE_REPLAY_NOT_SET"), kToastMs);
    }
}

// Shows one fixed text whatever the code or message, and does not arm the listener: the user has
// to ask again.
void CourseListHistoryWidget::onGetRecordInfoNetError(int, const QString&) {
    ToastWidget::Display(this, Locale::Text("IDS_WATCH_REPLAY_NET_ERROR"), kToastMs);
}

}  // namespace Lyn
