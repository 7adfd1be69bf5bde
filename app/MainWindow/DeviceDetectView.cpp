#include "MainWindow/DeviceDetectView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

#include "Base/Locale.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/MainWindowUiHooks.h"

namespace Lyn {

namespace {

const QSize kDeviceSize(270, 568);

QWidget* createDevice(int kind, DeviceDetectView* page) {
    QPointer<DeviceDetectView> guard(page);
    MainWindowUiHooks::DeviceDetectSignals out;
    out.detectedFlagChanged = [guard] {
        if (guard) emit guard->deviceDetectedFlagChanged();
    };
    out.beautyOpenStateChanged = [guard](bool on) {
        if (guard) guard->onBeautyOpenStateChanged(on);
    };
    out.faceMirrorStateChanged = [guard](bool on) {
        if (guard) guard->onFaceMirrorStateChanged(on);
    };
    QWidget* device =
        MainWindowUiHooks::createDeviceDetectWidget ? MainWindowUiHooks::createDeviceDetectWidget(kind, page, out) : nullptr;
    if (!device) {
        device = new QFrame(page);
        device->setObjectName(QStringLiteral("DeviceDetectEmpty"));
    }
    return device;
}

void forEach(std::initializer_list<QWidget*> devices, const std::function<void(QWidget*)>& call) {
    if (!call) return;
    for (QWidget* device : devices) call(device);
}

}  // namespace

DeviceDetectView::DeviceDetectView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DeviceDetectView"));
    m_mic = createDevice(MainWindowUiHooks::Mic, this);
    m_speaker = createDevice(MainWindowUiHooks::Speaker, this);
    m_camera = createDevice(MainWindowUiHooks::Camera, this);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("DeviceDetectTitle"));
    title->setFixedSize(112, 28);
    title->move(20, 10);
    for (QWidget* device : {m_mic, m_speaker, m_camera}) device->setFixedSize(kDeviceSize);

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

DeviceDetectView::~DeviceDetectView() { Stop(); }

void DeviceDetectView::Refresh() {
    if (!MainWindowUiHooks::deviceRefresh) return;
    for (QWidget* device : {m_mic, m_speaker, m_camera}) MainWindowUiHooks::deviceRefresh(device, 0);
}

void DeviceDetectView::Start() { forEach({m_mic, m_speaker, m_camera}, MainWindowUiHooks::deviceStartDetect); }

void DeviceDetectView::Stop() { forEach({m_mic, m_speaker, m_camera}, MainWindowUiHooks::deviceStopDetect); }

void DeviceDetectView::onBeautyOpenStateChanged(bool bopned) {
    ToastWidget::Display(this, Locale::Text(bopned ? "IDS_BEAUTY_FACE_OPENED" : "IDS_BEAUTY_FACE_CLOSED"), kToastMs);
}

void DeviceDetectView::onFaceMirrorStateChanged(bool on) {
    ToastWidget::Display(this, Locale::Text(on ? "IDS_MIRROR_FACE_OPENED" : "IDS_MIRROR_FACE_CLOSED"), kToastMs);
}

}  // namespace Lyn
