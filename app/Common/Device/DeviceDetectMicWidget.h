#pragma once

#include "Common/Device/DeviceDetectSelectableWidget.h"

namespace Lyn {

class CustomRoundedProgressBar;

// The microphone test page: the session's microphone test (the captured sound is played back) with a
// level bar polled every 200 ms, and the question whether the microphone is heard.
class DeviceDetectMicWidget : public DeviceDetectSelectableWidget {
    Q_OBJECT

public:
    static constexpr int kLevelPollMs = 200;

    explicit DeviceDetectMicWidget(QWidget* parent);
    ~DeviceDetectMicWidget() override;

    QLabel* tipLabel() const { return m_tipLabel; }
    QLabel* errTipLabel() const { return m_errTipLabel; }
    CustomRoundedProgressBar* levelBar() const { return m_levelBar; }
    QTimer* detectTimer() const { return m_detectTimer; }

public slots:
    void onDetectTimer();
    void stopDetect() override;

protected:
    bool isShowDetectMsg() override;
    bool startDeviceImpl() override;
    void onDetectFailed() override;
    void setDetectingState() override;
    void setNormalState() override;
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
    QLabel* m_errTipLabel = nullptr;
    QTimer* m_detectTimer = nullptr;
    CustomRoundedProgressBar* m_levelBar = nullptr;
};

}  // namespace Lyn
