#include "Common/ui/PProxyStyle.h"

#include <QWidget>

namespace {
// How much wider than its box a combo-box list opens.
constexpr int kPopupExtraWidth = 16;
}  // namespace

PProxyStyle* PProxyStyle::create(TYPE type) { return new PProxyStyle(type); }

// Without a base style the proxy builds its own instance of the application's style.
PProxyStyle::PProxyStyle(TYPE type) : QProxyStyle(static_cast<QStyle*>(nullptr)), m_type(type) {}

int PProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (m_type == ComboBox && hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect PProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                  const QWidget* widget) const {
    const QRect base = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (m_type == ComboBox && control == QStyle::CC_ComboBox && subControl == QStyle::SC_ComboBoxListBoxPopup &&
        widget) {
        // The combo box opens its plain list below this rectangle itself, so the rectangle stays on the box:
        // moved down by the box height as well, the list would open one box height too low.
        return QRect(0, base.top(), base.width() + kPopupExtraWidth, base.height());
    }
    return base;
}
