/*
 * Ties the shared audio picker to the microphone: the overrides pass the microphone kind to the
 * base helpers, and the chosen name is kept in GlobalConfig.
 */
#include "Common/Device/MicSelectionWidget.h"

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/GlobalConfig.h"

#include <QPushButton>

namespace Lyn {

MicSelectionWidget::MicSelectionWidget(QWidget* parent) : DeviceSelectionBaseWidget(parent) {
    buildAudioPicker(QStringLiteral("MicSelectionWidget_icon"), "IDS_MIC");
}

MicSelectionWidget::~MicSelectionWidget() {
    // The button is still alive here, since child widgets go later, in the QWidget destructor. The
    // test is stopped in DeviceList directly, without updating widgets that are about to go.
    if (m_testButton->isChecked()) DeviceList::stopTest(DeviceList::Microphone);
}

void MicSelectionWidget::onTimeOut() { m_meter->SetValue(DeviceList::level(DeviceList::Microphone)); }

void MicSelectionWidget::refreshDevice() {
    refreshAudioList(DeviceList::Microphone, GlobalConfig::GetInstance().GetSelectMic());
}

void MicSelectionWidget::changeVolume(int volume) { applyVolume(DeviceList::Microphone, volume); }

void MicSelectionWidget::onDeviceChanged(const QString& text) {
    if (applyChoice(DeviceList::Microphone, text)) GlobalConfig::GetInstance().SetSelectMic(text);
}

void MicSelectionWidget::startDetect() { startAudioTest(DeviceList::Microphone); }

void MicSelectionWidget::stopDetect() { stopAudioTest(DeviceList::Microphone); }

}  // namespace Lyn
