/*
 * Builds the widgets and rows the device test pages share, without keeping any state of its own.
 * The widgets become children of `page`, which deletes them, and the rows are nested in the
 * caller's layout. A page makes its combo box and button first, then adds the header and the rows
 * from top to bottom.
 */
#include "Common/Device/DeviceDetectPageParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "Base/Locale.h"

namespace Lyn {

QPushButton* DeviceDetectPageParts::makeDetectButton(QWidget* page) {
    auto* button = new QPushButton(Locale::Text("IDS_START_DETECT"), page);
    button->setObjectName(QStringLiteral("DetectBtn"));
    // Checkable, so each click flips the checked state before `clicked` is delivered.
    button->setCheckable(true);
    button->setFixedSize(98, 36);
    return button;
}

QComboBox* DeviceDetectPageParts::makeDeviceCombo(QWidget* page) {
    auto* combo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("DeviceDectectViewDevCombo"));
    combo->setFixedSize(kComboWidth, kComboHeight);
    return combo;
}

void DeviceDetectPageParts::addHeader(QBoxLayout* layout, QWidget* page, const QString& iconName,
                                      const char* titleKey) {
    auto* icon = new QLabel(page);
    icon->setObjectName(iconName);
    icon->setFixedSize(51, 51);
    auto* title = new QLabel(Locale::Text(titleKey), page);
    title->setObjectName(QStringLiteral("DeviceDetectViewIconLabel"));
    // With a layout spacing of 0 the header takes 50 + 51 + 20 + 45 = 166 px plus the title's
    // height.
    layout->addSpacing(50);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(45);
}

void DeviceDetectPageParts::addDeviceRow(QBoxLayout* layout, QWidget* page, QComboBox* combo) {
    auto* label = new QLabel(Locale::Text("IDS_DEVICE"), page);
    label->setObjectName(QStringLiteral("DeviceDetectViewDevLabel"));
    label->setFixedWidth(28);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    // Equal stretches at both ends share the spare width, which keeps the pair centred.
    row->addStretch(0);
    row->addWidget(label);
    // The row sets no spacing of its own and so takes that of `layout`; the gap is exactly 10 px
    // only when that is 0.
    row->addSpacing(10);
    row->addWidget(combo);
    row->addStretch(0);
    layout->addLayout(row);
}

void DeviceDetectPageParts::addIconRow(QBoxLayout* layout, QWidget* page, const QString& iconName, QWidget* widget) {
    auto* icon = new QLabel(page);
    icon->setObjectName(iconName);
    icon->setFixedSize(20, 20);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(0);
    row->addWidget(icon);
    row->addSpacing(20);
    row->addWidget(widget);
    row->addStretch(0);
    layout->addLayout(row);
}

}  // namespace Lyn
