/*
 * Fills the toast slot with the real toast widget; a toast without a parent is dropped silently.
 */
#include "Http/Global/HttpUiWidgets.h"

#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

void HttpUiWidgets::install() {
    HttpUiHooks::toastDisplay = [](QWidget* parent, const QString& text, int msec) {
        if (parent) ToastWidget::Display(parent, text, msec);
    };
}

}  // namespace Lyn
