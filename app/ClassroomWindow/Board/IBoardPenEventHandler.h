#pragma once

namespace Lyn {

class PenEvent;

// Whatever follows the local smart pen on a board.
class IBoardPenEventHandler {
public:
    virtual void handlePenEvent(const PenEvent* event) = 0;

protected:
    ~IBoardPenEventHandler() = default;
};

}  // namespace Lyn
