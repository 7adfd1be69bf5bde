#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Out of line: the one home of the family's virtual table.
BaseCmd::~BaseCmd() = default;

}  // namespace Lyn
