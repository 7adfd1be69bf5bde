#pragma once

#include <QFrame>

#include "Common/Device/DeviceList.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace Parlo {
class IZoneFrame;
}

namespace Lyn {

// One device test page of the device-check page: the device list, the detect button, the status line and
// the states normal, detecting, searching and no device. Every device-specific step is a hook the
// concrete page supplies; the page records in "DEVICE_DETECTED_FLAG" whether its device passed.
class DeviceDetectBase : public QFrame {
    Q_OBJECT

public:
    // The status line: a state icon and a message, both styled by their "state" property.
    class DetectStateWidget : public QFrame {
    public:
        explicit DetectStateWidget(QWidget* parent = nullptr);

        void setSearchingState();
        void setNoneDevState();
        void setUnDetectedState();
        void setSuccessState();
        void setFailState();
        void showCustomMsg(const QString& text);

        QLabel* iconLabel() const { return m_iconLabel; }
        QLabel* msgLabel() const { return m_msgLabel; }

    private:
        void repaintIcon(const QString& state);
        void repaintMsg(const QString& state);

        QLabel* m_iconLabel = nullptr;
        QLabel* m_msgLabel = nullptr;
    };

    static constexpr int kPageHeight = 540;
    // A search that finds nothing shows the searching text this long.
    static constexpr int kSearchDelayMs = 1000;
    static constexpr int kToastMs = 3000;

    explicit DeviceDetectBase(QWidget* parent);
    ~DeviceDetectBase() override;

    // The style the microphone tip takes while a test runs, and the preview's clear colour.
    static QString detectingLabelStyle();
    static QColor displayClearColor();

    static Parlo::IZoneFrame* getZoneFrame();

    bool isDetecting() const { return m_detecting; }
    QPushButton* detectButton() const { return m_detectBtn; }
    QComboBox* deviceCombo() const { return m_deviceCombo; }
    DetectStateWidget* stateWidget() const { return m_stateWidget; }
    QTimer* noDeviceTimer() const { return m_noDeviceTimer; }
    // How long a search that finds nothing shows the searching text (tests shorten it).
    void setSearchDelayMs(int ms) { m_searchDelayMs = ms; }

public slots:
    virtual void refreshDevice(int noDeviceDelayMs);
    virtual void startDetect();
    virtual void stopDetect();
    virtual void setCurrentDevice();

    void onClickDetect();
    void onDeviceChange(const QString& devName);
    void setNoneDeviceState();
    void setStateIfUnDetected();

signals:
    void detectedFlagChanged();

protected:
    virtual bool isShowDetectMsg();
    virtual void afterRefresh();
    virtual void beforeStartDevice();
    virtual bool startDeviceImpl() = 0;
    virtual void afterStartDevice();
    virtual void afterStopDevice();
    virtual void onDetectFailed();
    virtual void setDetectingState();
    virtual void setDetectSucState();
    virtual void setNormalState();
    virtual void clearDetectFlag() = 0;
    virtual void setDetectFlag() = 0;
    virtual void createConnections();
    virtual bool deviceFilter(const QString& name) const;
    virtual int getDevCountImpl() = 0;
    virtual int getDevNameImpl(int index, char* name) = 0;
    virtual int setCurrentDevImpl(const char* name, unsigned length) = 0;
    virtual void stopDetectDevImpl() = 0;
    virtual QString getSelectDevImpl() = 0;
    virtual void setSelectDevImpl(const QString& name) = 0;

    void adjustState();
    // The flag rule shared by the pages: setting always reports, clearing only a set bit.
    void setFlagBit(int bit);
    void clearFlagBit(int bit);
    // The device the facade uses, shown without telling the facade anything.
    void showDeviceInUse();

    bool m_detecting = false;
    bool m_refreshing = false;
    QLabel* m_tipLabel = nullptr;
    QPushButton* m_detectBtn = nullptr;
    QComboBox* m_deviceCombo = nullptr;
    DetectStateWidget* m_stateWidget = nullptr;
    QTimer* m_noDeviceTimer = nullptr;
    int m_searchDelayMs = kSearchDelayMs;
};

}  // namespace Lyn
