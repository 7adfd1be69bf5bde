#include "ClassroomWindow/Board/Handler/BoardEventSender.h"

namespace Lyn {

BoardEventSender::BoardEventSender(QObject* parent) : QObject(parent) {}

}  // namespace Lyn
