#pragma once

#include <QString>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace Lyn {

// The pieces the three test pages lay out alike: the big icon with its title, the device row and the
// detect button.
class DeviceDetectPageParts {
public:
    static constexpr int kComboWidth = 170;
    static constexpr int kComboHeight = 25;

    static QPushButton* makeDetectButton(QWidget* page);
    static QComboBox* makeDeviceCombo(QWidget* page);
    // Adds the icon (51 x 51, centred), 20 px, the centred title and 45 px to `layout`.
    static void addHeader(QBoxLayout* layout, QWidget* page, const QString& iconName, const char* titleKey);
    // Adds the device row: the "设备" label, 10 px and the list, centred.
    static void addDeviceRow(QBoxLayout* layout, QWidget* page, QComboBox* combo);
    // A small icon of 20 x 20 followed by 20 px and `widget`, centred, as one row.
    static void addIconRow(QBoxLayout* layout, QWidget* page, const QString& iconName, QWidget* widget);
};

}  // namespace Lyn
