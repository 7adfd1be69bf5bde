#pragma once

#include "Common/Device/DeviceDetectSelectableWidget.h"

class QSlider;

namespace Lyn {

// The speaker test page: plays the test sound through the session on the chosen speaker, with the
// speaker volume and the question whether the music is heard.
class DeviceDetectSpeakerWidget : public DeviceDetectSelectableWidget {
    Q_OBJECT

public:
    explicit DeviceDetectSpeakerWidget(QWidget* parent);

    QSlider* volumeSlider() const { return m_volumeSlider; }

public slots:
    void onVolumeChanged(int value);

protected:
    bool isShowDetectMsg() override;
    void afterRefresh() override;
    bool startDeviceImpl() override;
    void clearDetectFlag() override;
    void setDetectFlag() override;
    int getDevCountImpl() override;
    int getDevNameImpl(int index, char* name) override;
    int setCurrentDevImpl(const char* name, unsigned length) override;
    void stopDetectDevImpl() override;
    QString getSelectDevImpl() override;
    void setSelectDevImpl(const QString& name) override;
    QString getDetectOkBtnString() override;
    QString getDetectFailedBtnString() override;
    void setStateWidgetMsg() override;

private:
    QSlider* m_volumeSlider = nullptr;
};

}  // namespace Lyn
