/*
 * Formats the state as one log line of key=value pairs; uids 7 and 9 end it with
 * preempt_uids=[7,9], and an empty list with [].
 */
#include "Http/Gadget/GadgetsInitialState.h"

#include <QStringList>

namespace Lyn {

QString GadgetsInitialState::toLogString() const {
    QStringList uids;
    for (const int uid : preempt_uids) uids << QString::number(uid);
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in the order of
    // the markers.
    return QStringLiteral(
               "sifter_result=%1,preempt_choice=%2,preempt_last_time=%3,preempt_prepare_time=%4,"
               "preempt_remain=%5,last_counter_cnt=%6,counter_remain=%7,preempt_uids=[%8]")
        .arg(sifter_result)
        .arg(preempt_choice)
        .arg(preempt_last_time)
        .arg(preempt_prepare_time)
        .arg(preempt_remain)
        .arg(last_counter_cnt)
        .arg(counter_remain)
        .arg(uids.join(QLatin1Char(',')));
}

}  // namespace Lyn
