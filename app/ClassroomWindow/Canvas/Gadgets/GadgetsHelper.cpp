/*
 * Holds three independent helpers with no state of their own: a weighted draw that favours early
 * presses, a control message send through the zone wrapper, and a class-tool request whose client
 * object lives until its answer arrives.
 */
#include "ClassroomWindow/Canvas/Gadgets/GadgetsHelper.h"

#include <QtDebug>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

namespace Helper {

int chooseUser(const QList<int>& uids) {
    const qint64 n = uids.size();
    if (n == 0) return -1;
    if (n == 1) return uids.first();
    // With three uids the total is 6: a draw of 0 to 2 gives the first, 3 or 4 the second, 5 the
    // third. The 64-bit type keeps the product from overflowing.
    const qint64 total = n * (n + 1) / 2;
    const qint64 r = GadgetsRandom::next() % total;
    qint64 start = 0;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 run = n - i;
        if (r < start + run) return uids.at(static_cast<int>(i));
        start += run;
    }
    return -1;
}

bool sendGadgetsRtcMessage(const BaseCmd* cmd) { return ZoneFrameWrapper::GetInstance()->SendCtrlMsg(0, 0, cmd) != -1; }

void sendGadgetsHttpRequest(const std::function<void(GadgetHttpHelper*)>& request, const std::function<void()>& onOk,
                            const std::function<void()>& onError) {
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom || !HttpUiHooks::classroomGetCourseInfo) {
        qWarning() << "sendGadgetsHttpRequest: no class is open";
        if (onError) onError();
        return;
    }
    CourseInfo info;
    HttpUiHooks::classroomGetCourseInfo(classroom, info);
    auto* client = new GadgetHttpHelper(info.course_id);
    // The caller's callbacks are connected before deleteLater and the request runs last, so an
    // answer finds every connection in place. The client is also the context object, so its
    // deletion ends the connections.
    if (onOk) QObject::connect(client, &GadgetHttpHelper::gadgetOperationOk, client, onOk);
    if (onError) QObject::connect(client, &GadgetHttpHelper::gadgetOperationError, client, onError);
    QObject::connect(client, &GadgetHttpHelper::gadgetOperationOk, client, &QObject::deleteLater);
    QObject::connect(client, &GadgetHttpHelper::gadgetOperationError, client, &QObject::deleteLater);
    if (request) request(client);
}

}  // namespace Helper

}  // namespace Lyn
