#pragma once

#include <memory>

#include "Recognizer/IRecognizer.h"

namespace Lyn {

// A non-owning reference to the process's one recognizer engine; empty once the engine is gone.
using RecognizerPointer = std::weak_ptr<Plugin::IRecognizer>;

}  // namespace Lyn
