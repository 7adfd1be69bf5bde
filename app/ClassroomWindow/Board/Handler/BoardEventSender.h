#pragma once

#include <QObject>

namespace Lyn {

// Base of the board's event handler: the id that stamps the board's records.
class BoardEventSender : public QObject {
    Q_OBJECT

public:
    explicit BoardEventSender(QObject* parent = nullptr);

    void setTargetId(short id) { m_targetId = id; }
    short getTargetId() const { return m_targetId; }

private:
    short m_targetId = 0;
};

}  // namespace Lyn
