#pragma once

#include "Http/FileSystem/FSCommonResponse.h"

namespace Lyn {

// Reply of a file delete. Nothing beyond "code" and "msg".
struct FSDelFileResponse : FSCommonResponse {};

}  // namespace Lyn
