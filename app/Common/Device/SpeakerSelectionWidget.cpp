/*
 * Ties the shared audio picker to the speaker, with its own remembered name in GlobalConfig, so a
 * choice here leaves the microphone's alone.
 */
#include "Common/Device/SpeakerSelectionWidget.h"

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/GlobalConfig.h"

#include <QPushButton>

namespace Lyn {

SpeakerSelectionWidget::SpeakerSelectionWidget(QWidget* parent) : DeviceSelectionBaseWidget(parent) {
    buildAudioPicker(QStringLiteral("SpeakerSelectionWidget_icon"), "IDS_SPEAKER");
}

SpeakerSelectionWidget::~SpeakerSelectionWidget() {
    // By the time the base destructor runs, a virtual call no longer reaches this class, so the
    // stop for the speaker kind is made here.
    if (m_testButton->isChecked()) DeviceList::stopTest(DeviceList::Speaker);
}

void SpeakerSelectionWidget::onTimeOut() { m_meter->SetValue(DeviceList::level(DeviceList::Speaker)); }

void SpeakerSelectionWidget::refreshDevice() {
    refreshAudioList(DeviceList::Speaker, GlobalConfig::GetInstance().GetSelectSpeaker());
}

void SpeakerSelectionWidget::changeVolume(int volume) { applyVolume(DeviceList::Speaker, volume); }

void SpeakerSelectionWidget::onDeviceChanged(const QString& text) {
    // After a failed switch the earlier name stays stored, and the next refreshDevice passes that
    // one on.
    if (applyChoice(DeviceList::Speaker, text)) GlobalConfig::GetInstance().SetSelectSpeaker(text);
}

void SpeakerSelectionWidget::startDetect() { startAudioTest(DeviceList::Speaker); }

void SpeakerSelectionWidget::stopDetect() { stopAudioTest(DeviceList::Speaker); }

}  // namespace Lyn
