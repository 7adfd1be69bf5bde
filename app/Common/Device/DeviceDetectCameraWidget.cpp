/*
 * Tests a camera by showing its live frames, which reach the page as a local video filter while
 * the test runs. A start swaps the placeholder for the display, starts the video view and
 * registers the filter last; a stop removes the filter first, then ends the view and clears the
 * display. That order matters because frames arrive on a capture thread while the widgets belong
 * to the GUI thread. The beauty and mirror switches work apart from the test: each stores its
 * state in GlobalConfig and hands it to the zone frame if there is one.
 */
#include "Common/Device/DeviceDetectCameraWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Device/DeviceDetectPageParts.h"
#include "Common/GlobalConfig.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {

// Shared by the placeholder and the display, so swapping them doesn't shift the page.
const QSize kPreviewSize(160, 120);

QPushButton* makeSwitch(QWidget* page, const QString& objectName, bool checked) {
    auto* button = new QPushButton(page);
    button->setObjectName(objectName);
    button->setFixedSize(46, 14);
    button->setCheckable(true);
    // The page listens to clicked, which setChecked does not emit, so showing the stored state
    // writes nothing back.
    button->setChecked(checked);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

DeviceDetectCameraWidget::DeviceDetectCameraWidget(QWidget* parent) : DeviceDetectBase(parent) {
    setObjectName(QStringLiteral("CameraDetectView"));
    m_deviceCombo = DeviceDetectPageParts::makeDeviceCombo(this);
    m_detectBtn = DeviceDetectPageParts::makeDetectButton(this);
    m_stateWidget = new DetectStateWidget();
    // Hidden explicitly, so it stays hidden when the page is shown, until one of its state methods
    // shows it. It has no parent yet; adding it to the page's layout gives it one.
    m_stateWidget->hide();
    m_noneDeviceLabel = new QLabel(this);
    m_noneDeviceLabel->setObjectName(QStringLiteral("DeviceDetectCameraWidget_noneDev"));
    m_noneDeviceLabel->setFixedSize(kPreviewSize);
    m_beautyBtn = makeSwitch(this, QStringLiteral("DeviceDetectCameraWidget_openBeautyBtn"),
                             GlobalConfig::GetInstance().IsFaceBeautyEnabled());
    m_faceMirrorBtn = makeSwitch(this, QStringLiteral("DeviceDetectCameraFaceMirrorBtn"),
                                 GlobalConfig::GetInstance().IsFaceMirrorEnabled());

    // Kept as a member because the placeholder and the display later replace each other in it.
    m_previewLayout = new QHBoxLayout();
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->addStretch(1);
    m_previewLayout->addWidget(m_noneDeviceLabel);
    m_previewLayout->addStretch(1);
    auto* switches = new QHBoxLayout();
    switches->setContentsMargins(0, 0, 0, 0);
    switches->addStretch(0);
    switches->addWidget(m_beautyBtn);
    switches->addSpacing(38);
    switches->addWidget(m_faceMirrorBtn);
    switches->addStretch(0);
    auto* detectRow = new QHBoxLayout();
    detectRow->setContentsMargins(0, 0, 0, 0);
    detectRow->addStretch(0);
    detectRow->addWidget(m_detectBtn);
    detectRow->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DeviceDetectPageParts::addHeader(layout, this, QStringLiteral("CameraDetectViewCameraIcon"), "IDS_CAMERA");
    DeviceDetectPageParts::addDeviceRow(layout, this, m_deviceCombo);
    layout->addSpacing(30);
    layout->addLayout(m_previewLayout);
    layout->addSpacing(15);
    layout->addLayout(switches);
    layout->addStretch(1);
    layout->addWidget(m_stateWidget, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addLayout(detectRow);
    layout->addSpacing(70);

    // Called from this constructor because a virtual call in the base constructor would not reach
    // this class's version, and the buttons to connect would not exist yet.
    createConnections();
}

// The display is a child widget, freed later by the QWidget destructor, so it still exists while
// the filter is being removed.
DeviceDetectCameraWidget::~DeviceDetectCameraWidget() {
    // No frame may reach the display once the page starts going.
    if (Parlo::IZoneFrame* frame = getZoneFrame()) frame->remove_local_video_filter(this);
}

VideoDisplayWidget* DeviceDetectCameraWidget::ensureDisplayWidget() {
    // Made at the first start: an OpenGL child turns the whole window into an OpenGL one, so a
    // device-check page that never previews never loads the graphics driver.
    if (!m_displayWidget) {
        m_displayWidget = new VideoDisplayOpenGLWidget(this);
        m_displayWidget->setFixedSize(kPreviewSize);
        m_displayWidget->SetClearColor(displayClearColor());
        m_displayWidget->hide();
    }
    return m_displayWidget;
}

void DeviceDetectCameraWidget::on_local_video(unsigned char, const Parlo::VideoFrame& frame) {
    // The display exists before the page registers as a filter, and outlives the registration.
    if (!m_displayWidget) return;
    // Both arrays go in the order Y, U, V: each stride belongs to the plane at the same index.
    const unsigned char* planes[3] = {frame.data_y, frame.data_u, frame.data_v};
    const int strides[3] = {frame.stride_y, frame.stride_u, frame.stride_v};
    m_displayWidget->DisplayOneFrame(planes, strides, static_cast<int>(frame.width), static_cast<int>(frame.height));
}

// True while the camera's bit is clear, so a refresh that lists a camera shows the undetected hint
// until a test has passed.
bool DeviceDetectCameraWidget::isShowDetectMsg() {
    return !(GlobalConfig::GetInstance().GetDevsDetectedFlag() & GlobalConfig::kCameraTested);
}

void DeviceDetectCameraWidget::beforeStartDevice() {
    DeviceDetectBase::beforeStartDevice();
    // A click with an empty list goes to the search instead, but startDetect is a public slot and
    // can be called directly. Otherwise the swap happens only while the placeholder is showing,
    // and it makes the display before startDeviceImpl registers the filter.
    if (m_deviceCombo->count() == 0) {
        showNoneDeviceLabel();
    } else if (!m_noneDeviceLabel->isHidden()) {
        showDisplayWidget();
    }
}

bool DeviceDetectCameraWidget::startDeviceImpl() {
    Parlo::IZoneFrame* frame = getZoneFrame();
    if (!frame) return false;
    // The filter is added only once the view runs, so a failed start leaves no registration to
    // undo.
    if (frame->start_video_view() != 0) return false;
    frame->add_local_video_filter(this);
    return true;
}

// Replaces the base version without calling it, so stopDetectDevImpl and afterStopDevice are not
// reached from here. The placeholder comes back even when no test was running.
void DeviceDetectCameraWidget::stopDetect() {
    if (m_detecting) {
        // The filter goes first, so no capture thread copies into the display while it frees its buffers.
        if (Parlo::IZoneFrame* frame = getZoneFrame()) {
            frame->remove_local_video_filter(this);
            frame->stop_video_view();
        }
        if (m_displayWidget) m_displayWidget->Clear();
        m_detecting = false;
    }
    adjustState();
    showNoneDeviceLabel();
}

void DeviceDetectCameraWidget::showNoneDeviceLabel() {
    if (m_displayWidget) {
        // replaceWidget hands back the layout item of the widget it took out, which the caller
        // must delete, or null when that widget is not in the layout, as when the placeholder is
        // already in place. The widget stays a child of the page, so it also has to be hidden.
        if (QLayoutItem* old = m_previewLayout->replaceWidget(m_displayWidget, m_noneDeviceLabel)) delete old;
        m_displayWidget->hide();
    }
    m_noneDeviceLabel->show();
}

void DeviceDetectCameraWidget::showDisplayWidget() {
    ensureDisplayWidget();
    if (QLayoutItem* old = m_previewLayout->replaceWidget(m_noneDeviceLabel, m_displayWidget)) delete old;
    m_noneDeviceLabel->hide();
    m_displayWidget->show();
    // Keeps the mirror switch above the display in the stacking order; this works because both are
    // children of the page.
    m_displayWidget->stackUnder(m_faceMirrorBtn);
    m_faceMirrorBtn->show();
}

void DeviceDetectCameraWidget::setBeautyEnabled() {
    // A checkable button toggles before it emits clicked, so this is already the new state.
    const bool on = m_beautyBtn->isChecked();
    GlobalConfig::GetInstance().SetEnableFaceBeauty(on);
    if (Parlo::IZoneFrame* frame = getZoneFrame()) frame->set_face_beauty_enabled(on);
    emit beautyOpenStateChanged(on);
}

void DeviceDetectCameraWidget::setFaceMirror() {
    // The stored value decides; the switch toggled itself on the same click, so both agree.
    const bool on = !GlobalConfig::GetInstance().IsFaceMirrorEnabled();
    if (Parlo::IZoneFrame* frame = getZoneFrame()) frame->set_face_mirror_enabled(on);
    GlobalConfig::GetInstance().SetEnableFaceMirror(on);
    emit faceMirrorStateChanged(on);
}

void DeviceDetectCameraWidget::createConnections() {
    DeviceDetectBase::createConnections();
    connect(m_beautyBtn, &QPushButton::clicked, this, &DeviceDetectCameraWidget::setBeautyEnabled);
    connect(m_faceMirrorBtn, &QPushButton::clicked, this, &DeviceDetectCameraWidget::setFaceMirror);
}

// Leaves out the same name as the camera picker does, by exact match with the localized text.
bool DeviceDetectCameraWidget::deviceFilter(const QString& name) const { return name != Locale::Text("IDS_MOLIXIU"); }

void DeviceDetectCameraWidget::clearDetectFlag() { clearFlagBit(GlobalConfig::kCameraTested); }
void DeviceDetectCameraWidget::setDetectFlag() { setFlagBit(GlobalConfig::kCameraTested); }

int DeviceDetectCameraWidget::getDevCountImpl() { return DeviceList::count(DeviceList::Camera); }
int DeviceDetectCameraWidget::getDevNameImpl(int index, char* name) {
    return DeviceList::name(DeviceList::Camera, index, name);
}
int DeviceDetectCameraWidget::setCurrentDevImpl(const char* name, unsigned length) {
    return DeviceList::select(DeviceList::Camera, name, length);
}
// The camera's own stop does the work (filter, view, display).
void DeviceDetectCameraWidget::stopDetectDevImpl() {}
// CameraSelectionWidget reads and writes the same stored camera, so a choice made in one is what
// the other looks for at its next refresh.
QString DeviceDetectCameraWidget::getSelectDevImpl() { return GlobalConfig::GetInstance().GetSelectCamera(); }
void DeviceDetectCameraWidget::setSelectDevImpl(const QString& name) {
    GlobalConfig::GetInstance().SetSelectCamera(name);
}

}  // namespace Lyn
