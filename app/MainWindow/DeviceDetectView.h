#pragma once

#include <QFrame>

namespace Lyn {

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

    QWidget* micWidget() const { return m_mic; }
    QWidget* speakerWidget() const { return m_speaker; }
    QWidget* cameraWidget() const { return m_camera; }

signals:
    void deviceDetectedFlagChanged();

public slots:
    void onBeautyOpenStateChanged(bool bopned);
    void onFaceMirrorStateChanged(bool on);

private:
    QWidget* m_mic = nullptr;
    QWidget* m_speaker = nullptr;
    QWidget* m_camera = nullptr;
};

}  // namespace Lyn
