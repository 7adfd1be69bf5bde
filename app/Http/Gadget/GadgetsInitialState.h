#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace Lyn {

// The dice, race and timer of a course as the class-tool service keeps them, read at join. -1 in
// sifter_result, preempt_remain or counter_remain: that gadget is not open.
struct GadgetsInitialState {
    qint32 sifter_result = 0;         // the open dice's face (0 shows face 1)
    qint32 preempt_choice = 0;        // the race's winner; 0 no result yet, -1 nobody
    qint32 preempt_last_time = 0;     // race length in seconds
    qint32 preempt_prepare_time = 0;  // race count-in in seconds
    qint32 preempt_remain = 0;        // seconds left in the race
    qint32 last_counter_cnt = 0;      // the timer's last start value in seconds
    qint32 counter_remain = 0;        // seconds left on the timer; 0 finished
    QList<int> preempt_uids;          // who pressed the race button, in order of arrival

    bool operator==(const GadgetsInitialState& o) const {
        return sifter_result == o.sifter_result && preempt_choice == o.preempt_choice &&
               preempt_last_time == o.preempt_last_time && preempt_prepare_time == o.preempt_prepare_time &&
               preempt_remain == o.preempt_remain && last_counter_cnt == o.last_counter_cnt &&
               counter_remain == o.counter_remain && preempt_uids == o.preempt_uids;
    }
    QString toLogString() const;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::GadgetsInitialState)
