#pragma once

#include <QFrame>

#include "Common/Device/DeviceList.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace Lyn {

class CustomRoundedProgressBar;

// The common base of the microphone and speaker pickers of the device pop-up: the device list, the volume
// slider with its percentage, the test button and the level meter polled every 200 ms while a test
// runs. A show rebuilds the list; a hide ends a test.
class DeviceSelectionBaseWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kLevelPollMs = 200;
    static constexpr int kToastMs = 3000;

    explicit DeviceSelectionBaseWidget(QWidget* parent);
    ~DeviceSelectionBaseWidget() override;

    virtual void onTimeOut() = 0;
    virtual void refreshDevice() = 0;
    virtual void changeVolume(int volume) = 0;
    virtual void onDeviceChanged(const QString& text) = 0;
    virtual void startDetect();
    virtual void stopDetect();

    QComboBox* deviceList() const { return m_list; }
    QSlider* volumeSlider() const { return m_slider; }
    QLabel* volumeLabel() const { return m_volumeLabel; }
    QPushButton* testButton() const { return m_testButton; }
    CustomRoundedProgressBar* levelMeter() const { return m_meter; }
    QTimer* levelTimer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The parts both audio pickers share, for the device kind the concrete picker names.
    void buildAudioPicker(const QString& iconName, const char* titleKey);
    void refreshAudioList(DeviceList::Kind kind, const QString& remembered);
    // A user's pick: switches the session; the choice is stored (by `store`) only when the switch took,
    // otherwise a toast says so and the list goes back to the device in use.
    bool applyChoice(DeviceList::Kind kind, const QString& text);
    void applyVolume(DeviceList::Kind kind, int volume);
    void startAudioTest(DeviceList::Kind kind);
    void stopAudioTest(DeviceList::Kind kind);

    QComboBox* m_list = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_volumeLabel = nullptr;
    QPushButton* m_testButton = nullptr;
    CustomRoundedProgressBar* m_meter = nullptr;
    QTimer* m_timer = nullptr;
    bool m_refreshing = false;

private:
    void setIdle();
};

}  // namespace Lyn
