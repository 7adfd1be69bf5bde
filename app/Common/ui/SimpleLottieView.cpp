/*
 * Configures a LottieView with its flags first, then its source path.
 */
#include "Common/ui/SimpleLottieView.h"

namespace Lyn {

SimpleLottieView::SimpleLottieView(const QString& path, QWidget* parent) : LottieView(parent) {
    setLottieFlags(AutoPlay | FixedSize);
    setSource(path);
}

}  // namespace Lyn
