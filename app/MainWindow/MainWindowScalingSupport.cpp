#include "MainWindow/MainWindowScalingSupport.h"

namespace Lyn {

bool MainWindowScalingSupport::m_scalingEnabled = false;

}  // namespace Lyn
