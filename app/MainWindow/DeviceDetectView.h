#pragma once

#include <QFrame>

#include <array>

namespace Lyn {

class DeviceDetectBase;
class DeviceDetectCameraWidget;
class DeviceDetectMicWidget;
class DeviceDetectSpeakerWidget;

// The device-check page: the microphone, speaker and camera tests side by side, refreshed, started and
// stopped together; stopped before the page goes.
class DeviceDetectView : public QFrame {
    Q_OBJECT

public:
    static constexpr int kToastMs = 3000;

    explicit DeviceDetectView(QWidget* parent);
    ~DeviceDetectView() override;

    void Refresh();
    void Start();
    void Stop();

    DeviceDetectMicWidget* micWidget() const { return m_mic; }
    DeviceDetectSpeakerWidget* speakerWidget() const { return m_speaker; }
    DeviceDetectCameraWidget* cameraWidget() const { return m_camera; }

signals:
    void deviceDetectedFlagChanged();

public slots:
    void onBeautyOpenStateChanged(bool bopned);
    void onFaceMirrorStateChanged(bool on);

private:
    std::array<DeviceDetectBase*, 3> devices() const;

    DeviceDetectMicWidget* m_mic = nullptr;
    DeviceDetectSpeakerWidget* m_speaker = nullptr;
    DeviceDetectCameraWidget* m_camera = nullptr;
};

}  // namespace Lyn
