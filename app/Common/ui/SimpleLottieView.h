#pragma once

#include "Common/ui/LottieView.h"

namespace Lyn {

// An animation that starts by itself, keeps its own size and plays forever.
class SimpleLottieView : public LottieView {
public:
    explicit SimpleLottieView(const QString& path, QWidget* parent = nullptr);
};

}  // namespace Lyn
