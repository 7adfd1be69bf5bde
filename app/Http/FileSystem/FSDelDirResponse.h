#pragma once

#include "Http/FileSystem/FSCommonResponse.h"

namespace Lyn {

// Reply of a folder delete. Nothing beyond "code" and "msg".
struct FSDelDirResponse : FSCommonResponse {};

}  // namespace Lyn
