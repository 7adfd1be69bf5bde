/*
 * Fills in the speaker side of the selectable test page: the hooks forward to DeviceList with the
 * Speaker kind, to GlobalConfig for the remembered device and the tested flag, or to Locale for
 * the texts. The constructor builds the page, and afterRefresh brings the slider to the session's
 * volume. Slider moves go straight to the session through onVolumeChanged.
 */
#include "Common/Device/DeviceDetectSpeakerWidget.h"

#include <QSlider>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Device/DeviceDetectPageParts.h"
#include "Common/GlobalConfig.h"

namespace Lyn {

DeviceDetectSpeakerWidget::DeviceDetectSpeakerWidget(QWidget* parent) : DeviceDetectSelectableWidget(parent) {
    setObjectName(QStringLiteral("SpeakerDetectView"));
    m_deviceCombo = DeviceDetectPageParts::makeDeviceCombo(this);
    m_detectBtn = DeviceDetectPageParts::makeDetectButton(this);
    // Puts m_detectBtn into the row, so the button has to exist by now.
    createSelectBtnLayout();
    // Created without a parent and hidden; adding it to the layout below makes it a child of the
    // page.
    m_stateWidget = new DetectStateWidget();
    m_stateWidget->hide();
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setObjectName(QStringLiteral("SpeakerDetectViewVolumeSlider"));
    m_volumeSlider->setFixedSize(170, 20);
    m_volumeSlider->setRange(0, 255);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DeviceDetectPageParts::addHeader(layout, this, QStringLiteral("SpeakerDetectViewSpeakerIcon"), "IDS_SPEAKER");
    DeviceDetectPageParts::addDeviceRow(layout, this, m_deviceCombo);
    layout->addSpacing(45);
    DeviceDetectPageParts::addIconRow(layout, this, QStringLiteral("SpeakerDetectViewSpeakerSmallIcon"),
                                      m_volumeSlider);
    // Takes the spare height, which pushes the question and the buttons down to 70 px above the
    // bottom edge.
    layout->addStretch(1);
    layout->addWidget(m_stateWidget, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addLayout(m_selectBtnLayout);
    layout->addSpacing(70);

    connect(m_volumeSlider, &QSlider::valueChanged, this, &DeviceDetectSpeakerWidget::onVolumeChanged);
    createConnections();
    adjustState();
}

bool DeviceDetectSpeakerWidget::isShowDetectMsg() {
    // Only the speaker's bit counts; the bits of other tests leave the answer unchanged.
    return !(GlobalConfig::GetInstance().GetDevsDetectedFlag() & GlobalConfig::kSpeakerTested);
}

void DeviceDetectSpeakerWidget::afterRefresh() {
    DeviceDetectSelectableWidget::afterRefresh();
    const int volume = DeviceList::volume(DeviceList::Speaker);
    // Reading 128 with the slider at 0 moves it, and onVolumeChanged sends 128 back to the
    // session. The check matters because QSlider would clamp -1 to 0, and a slider standing higher
    // would then set the volume to 0.
    if (volume != -1) m_volumeSlider->setValue(volume);
}

// Any non-zero answer, such as the -1 without a facade, counts as a failed start.
bool DeviceDetectSpeakerWidget::startDeviceImpl() { return DeviceList::startTest(DeviceList::Speaker) == 0; }

void DeviceDetectSpeakerWidget::onVolumeChanged(int value) { DeviceList::setVolume(DeviceList::Speaker, value); }

void DeviceDetectSpeakerWidget::clearDetectFlag() { clearFlagBit(GlobalConfig::kSpeakerTested); }
void DeviceDetectSpeakerWidget::setDetectFlag() { setFlagBit(GlobalConfig::kSpeakerTested); }

int DeviceDetectSpeakerWidget::getDevCountImpl() { return DeviceList::count(DeviceList::Speaker); }
int DeviceDetectSpeakerWidget::getDevNameImpl(int index, char* name) {
    return DeviceList::name(DeviceList::Speaker, index, name);
}
int DeviceDetectSpeakerWidget::setCurrentDevImpl(const char* name, unsigned length) {
    return DeviceList::select(DeviceList::Speaker, name, length);
}
void DeviceDetectSpeakerWidget::stopDetectDevImpl() { DeviceList::stopTest(DeviceList::Speaker); }
QString DeviceDetectSpeakerWidget::getSelectDevImpl() { return GlobalConfig::GetInstance().GetSelectSpeaker(); }
void DeviceDetectSpeakerWidget::setSelectDevImpl(const QString& name) {
    GlobalConfig::GetInstance().SetSelectSpeaker(name);
}

QString DeviceDetectSpeakerWidget::getDetectOkBtnString() { return Locale::Text("ID_SPEAKER_OK"); }
QString DeviceDetectSpeakerWidget::getDetectFailedBtnString() { return Locale::Text("ID_SPEAKER_FAILED"); }
void DeviceDetectSpeakerWidget::setStateWidgetMsg() {
    m_stateWidget->showCustomMsg(Locale::Text("IDS_SPEAKER_ENSURE_MSG"));
}

}  // namespace Lyn
