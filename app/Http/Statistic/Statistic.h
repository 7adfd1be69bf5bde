#pragma once

#include <QObject>
#include <QString>

namespace Lyn {

// Reports what happens in a class to the service: one fire-and-forget JSON POST per event.
class Statistic : public QObject {
    Q_OBJECT

public:
    struct EventData {
        int id = 0;                // from 10000 on
        unsigned int uid = 0;      // user ids are unsigned 32-bit everywhere
        int room_id = 0;
        int class_id = 0;
        QString course_id;
        int result = 0;
        QString param1;
        QString param2;
        QString param3;
        QString extra_data;
    };

    static Statistic* GetInstance();

    void PostEvent(const EventData& event);
    // The request body of an event as it is sent (the open class's ids already applied).
    static QByteArray eventBody(const EventData& event);

private:
    Statistic() = default;
};

}  // namespace Lyn
