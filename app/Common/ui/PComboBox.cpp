/*
 * Gives the combo box its own style and list view; the style is held in m_style, as setStyle()
 * takes no ownership.
 */
#include "Common/ui/PComboBox.h"

#include <QListView>

#include "Common/ui/PProxyStyle.h"

PComboBox::PComboBox(QWidget* parent) : QComboBox(parent), m_style(PProxyStyle::create(PProxyStyle::ComboBox)) {
    setStyle(m_style.get());
    auto* list = new QListView(this);
    list->setObjectName(QStringLiteral("comboBoxListView"));
    setView(list);
    // Comes after setView(), which places the list in its popup container.
    if (QWidget* container = view()->parentWidget()) {
        container->setWindowFlags(container->windowFlags() | Qt::NoDropShadowWindowHint);
    }
}

// The box stops using its style before the style goes.
PComboBox::~PComboBox() { setStyle(nullptr); }
