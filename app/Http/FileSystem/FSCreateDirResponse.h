#pragma once

#include "Http/FileSystem/FSCommonResponse.h"

namespace Lyn {

// Reply of a folder creation. Nothing beyond "code" and "msg".
struct FSCreateDirResponse : FSCommonResponse {};

}  // namespace Lyn
