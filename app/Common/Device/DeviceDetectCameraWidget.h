#pragma once

#include "Common/Device/DeviceDetectBase.h"
#include "parlo/ILocalVideoFilter.h"

class QHBoxLayout;

namespace Lyn {

class VideoDisplayWidget;

// The camera test page: a live preview of the chosen camera while the test runs, with the face-beauty
// and mirror switches. The camera passes as soon as its preview starts.
class DeviceDetectCameraWidget : public DeviceDetectBase, public Parlo::ILocalVideoFilter {
    Q_OBJECT

public:
    explicit DeviceDetectCameraWidget(QWidget* parent);
    ~DeviceDetectCameraWidget() override;

    // A capture thread of the session library, under the facade's filter lock.
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override;

    void showNoneDeviceLabel();
    void showDisplayWidget();

    // The preview, made at the first start (null before).
    VideoDisplayWidget* displayWidget() const { return m_displayWidget; }
    QLabel* noneDeviceLabel() const { return m_noneDeviceLabel; }
    QPushButton* beautyButton() const { return m_beautyBtn; }
    QPushButton* faceMirrorButton() const { return m_faceMirrorBtn; }

public slots:
    void stopDetect() override;
    void setBeautyEnabled();
    void setFaceMirror();

signals:
    void beautyOpenStateChanged(bool bopned);
    void faceMirrorStateChanged(bool bopned);

protected:
    bool isShowDetectMsg() override;
    void beforeStartDevice() override;
    bool startDeviceImpl() override;
    void clearDetectFlag() override;
    void setDetectFlag() override;
    void createConnections() override;
    bool deviceFilter(const QString& name) const override;
    int getDevCountImpl() override;
    int getDevNameImpl(int index, char* name) override;
    int setCurrentDevImpl(const char* name, unsigned length) override;
    void stopDetectDevImpl() override;
    QString getSelectDevImpl() override;
    void setSelectDevImpl(const QString& name) override;

private:
    VideoDisplayWidget* ensureDisplayWidget();

    VideoDisplayWidget* m_displayWidget = nullptr;
    QLabel* m_noneDeviceLabel = nullptr;
    QHBoxLayout* m_previewLayout = nullptr;
    QPushButton* m_beautyBtn = nullptr;
    QPushButton* m_faceMirrorBtn = nullptr;
};

}  // namespace Lyn
