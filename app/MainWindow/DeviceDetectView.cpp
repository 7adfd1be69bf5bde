/*
 * Puts three device tests next to each other and drives them as one group. Refresh, Start and Stop
 * each loop over devices(), which hands out the three widgets through their common base class. A
 * changed detection flag in any of them is passed on as this view's own signal, while the camera's
 * beauty and mirror switches are answered here with a toast.
 */
#include "MainWindow/DeviceDetectView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Device/DeviceDetectCameraWidget.h"
#include "Common/Device/DeviceDetectMicWidget.h"
#include "Common/Device/DeviceDetectSpeakerWidget.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

namespace {

const QSize kDeviceSize(270, 568);

}  // namespace

DeviceDetectView::DeviceDetectView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DeviceDetectView"));
    m_mic = new DeviceDetectMicWidget(this);
    m_speaker = new DeviceDetectSpeakerWidget(this);
    m_camera = new DeviceDetectCameraWidget(this);
    // devices() returns the member pointers as they are at that moment, so all three widgets must
    // be created before this loop.
    for (DeviceDetectBase* device : devices())
        connect(device, &DeviceDetectBase::detectedFlagChanged, this, &DeviceDetectView::deviceDetectedFlagChanged);
    connect(m_camera, &DeviceDetectCameraWidget::beautyOpenStateChanged, this,
            &DeviceDetectView::onBeautyOpenStateChanged);
    connect(m_camera, &DeviceDetectCameraWidget::faceMirrorStateChanged, this,
            &DeviceDetectView::onFaceMirrorStateChanged);
    // The title is outside the layout and placed by hand. It ends at 10 + 28 = 38, within the 45
    // pixels the layout leaves free at the top.
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("DeviceDetectTitle"));
    title->setFixedSize(112, 28);
    title->move(20, 10);
    for (DeviceDetectBase* device : devices()) device->setFixedSize(kDeviceSize);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    row->addWidget(m_mic, 0, Qt::AlignTop);
    row->addSpacing(20);
    row->addWidget(m_speaker, 0, Qt::AlignTop);
    row->addSpacing(20);
    row->addWidget(m_camera, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 45, 0, 0);
    layout->addLayout(row);
    Refresh();
}

// The child widgets still exist here, since Qt deletes them in the base class destructor that runs
// afterwards.
DeviceDetectView::~DeviceDetectView() { Stop(); }

std::array<DeviceDetectBase*, 3> DeviceDetectView::devices() const { return {m_mic, m_speaker, m_camera}; }

void DeviceDetectView::Refresh() {
    for (DeviceDetectBase* device : devices()) device->refreshDevice(0);
}

void DeviceDetectView::Start() {
    for (DeviceDetectBase* device : devices()) device->startDetect();
}

void DeviceDetectView::Stop() {
    for (DeviceDetectBase* device : devices()) device->stopDetect();
}

void DeviceDetectView::onBeautyOpenStateChanged(bool bopned) {
    ToastWidget::Display(this, Locale::Text(bopned ? "IDS_BEAUTY_FACE_OPENED" : "IDS_BEAUTY_FACE_CLOSED"), kToastMs);
}

void DeviceDetectView::onFaceMirrorStateChanged(bool on) {
    ToastWidget::Display(this, Locale::Text(on ? "IDS_MIRROR_FACE_OPENED" : "IDS_MIRROR_FACE_CLOSED"), kToastMs);
}

}  // namespace Lyn
