#pragma once

#include "Common/Device/DeviceSelectionBaseWidget.h"

namespace Lyn {

// The microphone picker of the device pop-up.
class MicSelectionWidget : public DeviceSelectionBaseWidget {
    Q_OBJECT

public:
    explicit MicSelectionWidget(QWidget* parent);
    // A test still running when the pop-up goes is ended with it.
    ~MicSelectionWidget() override;

    void onTimeOut() override;
    void refreshDevice() override;
    void changeVolume(int volume) override;
    void onDeviceChanged(const QString& text) override;
    void startDetect() override;
    void stopDetect() override;
};

}  // namespace Lyn
