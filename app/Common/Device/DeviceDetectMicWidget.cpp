/*
 * Tests a microphone by starting the zone frame's detection and polling the input level into a bar
 * until the test stops. The poll timer starts only after a successful start and is stopped by
 * stopDetect or the destructor. Two tips follow the state: the usual one shows while detecting,
 * the error one from a failed test until the next attempt. Device access goes through DeviceList,
 * except for starting the test and reading the level, which ask the zone frame directly.
 */
#include "Common/Device/DeviceDetectMicWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Device/DeviceDetectPageParts.h"
#include "Common/GlobalConfig.h"
#include "Common/ui/RORirode.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

DeviceDetectMicWidget::DeviceDetectMicWidget(QWidget* parent) : DeviceDetectSelectableWidget(parent) {
    setObjectName(QStringLiteral("MicDetectView"));
    m_deviceCombo = DeviceDetectPageParts::makeDeviceCombo(this);
    m_detectBtn = DeviceDetectPageParts::makeDetectButton(this);
    // Has to come before the page layout is built, which takes in m_selectBtnLayout further down.
    createSelectBtnLayout();
    m_stateWidget = new DetectStateWidget();
    m_stateWidget->hide();
    m_levelBar = new CustomRoundedProgressBar(this);
    m_levelBar->setFixedSize(170, 20);
    m_levelBar->SetBarColor(QColor(RORirode::getStyleColor(QStringLiteral("#03B5AD"))));
    // Held in the base's m_tipLabel, which lets DeviceDetectBase::setDetectingState restyle it.
    m_tipLabel = new QLabel(Locale::Text("IDS_DETECT_MIC_TIP"), this);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFixedWidth(195);
    m_tipLabel->hide();
    m_errTipLabel = new QLabel(Locale::Text("ID_MIC_DETECT_FAILED_MSG"), this);
    m_errTipLabel->setObjectName(QStringLiteral("DeviceDetectViewErrTipLabel"));
    m_errTipLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DeviceDetectPageParts::addHeader(layout, this, QStringLiteral("MicDetectViewMicIcon"), "IDS_MIC");
    DeviceDetectPageParts::addDeviceRow(layout, this, m_deviceCombo);
    layout->addSpacing(45);
    DeviceDetectPageParts::addIconRow(layout, this, QStringLiteral("MicDetectViewMicSmallIcon"), m_levelBar);
    layout->addSpacing(40);
    layout->addWidget(m_tipLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_errTipLabel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(m_stateWidget, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addLayout(m_selectBtnLayout);
    layout->addSpacing(70);

    m_detectTimer = new QTimer(this);
    m_detectTimer->setInterval(kLevelPollMs);
    connect(m_detectTimer, &QTimer::timeout, this, &DeviceDetectMicWidget::onDetectTimer);
    // m_detecting is still false, so this leads to setNormalState, which touches the tip and
    // therefore needs the widgets above to exist.
    adjustState();
    createConnections();
}

DeviceDetectMicWidget::~DeviceDetectMicWidget() {
    if (m_detectTimer->isActive()) m_detectTimer->stop();
}

bool DeviceDetectMicWidget::isShowDetectMsg() {
    return !(GlobalConfig::GetInstance().GetDevsDetectedFlag() & GlobalConfig::kMicTested);
}

bool DeviceDetectMicWidget::startDeviceImpl() {
    // A new attempt clears the last failure's tip.
    m_errTipLabel->hide();
    Parlo::IZoneFrame* frame = getZoneFrame();
    // Without a zone frame the result is -1, so that case takes the same path as a refused start:
    // no timer, and false to the caller.
    const int result = frame ? frame->start_detect_mic(true) : -1;
    if (result == 0) m_detectTimer->start();
    return result == 0;
}

// The timer and the bar are reset even when no test was running. With the timer stopped, no later
// tick can overwrite the 0.
void DeviceDetectMicWidget::stopDetect() {
    DeviceDetectSelectableWidget::stopDetect();
    // The bar shows the test only: it stops and empties with it.
    if (m_detectTimer->isActive()) m_detectTimer->stop();
    m_levelBar->SetValue(0);
}

void DeviceDetectMicWidget::onDetectTimer() {
    // Asked for again at each tick rather than kept, so a missing zone frame reads as level 0.
    Parlo::IZoneFrame* frame = getZoneFrame();
    m_levelBar->SetValue(frame ? frame->get_in_audio_level() : 0);
}

void DeviceDetectMicWidget::onDetectFailed() {
    DeviceDetectSelectableWidget::onDetectFailed();
    // Stays up when the page returns to normal, since setNormalState here hides only the usual
    // tip; startDeviceImpl takes it down.
    m_errTipLabel->show();
}

void DeviceDetectMicWidget::setDetectingState() {
    DeviceDetectSelectableWidget::setDetectingState();
    m_tipLabel->show();
}

void DeviceDetectMicWidget::setNormalState() {
    DeviceDetectSelectableWidget::setNormalState();
    m_tipLabel->hide();
}

void DeviceDetectMicWidget::clearDetectFlag() { clearFlagBit(GlobalConfig::kMicTested); }
void DeviceDetectMicWidget::setDetectFlag() { setFlagBit(GlobalConfig::kMicTested); }

int DeviceDetectMicWidget::getDevCountImpl() { return DeviceList::count(DeviceList::Microphone); }
// The index is passed on unchanged, including the -1 with which showDeviceInUse asks for the
// device in use.
int DeviceDetectMicWidget::getDevNameImpl(int index, char* name) {
    return DeviceList::name(DeviceList::Microphone, index, name);
}
int DeviceDetectMicWidget::setCurrentDevImpl(const char* name, unsigned length) {
    return DeviceList::select(DeviceList::Microphone, name, length);
}
void DeviceDetectMicWidget::stopDetectDevImpl() { DeviceList::stopTest(DeviceList::Microphone); }
QString DeviceDetectMicWidget::getSelectDevImpl() { return GlobalConfig::GetInstance().GetSelectMic(); }
void DeviceDetectMicWidget::setSelectDevImpl(const QString& name) { GlobalConfig::GetInstance().SetSelectMic(name); }

QString DeviceDetectMicWidget::getDetectOkBtnString() { return Locale::Text("IDS_HAS_SOUND"); }
QString DeviceDetectMicWidget::getDetectFailedBtnString() { return Locale::Text("IDS_NO_SOUND"); }
// showCustomMsg hides the icon and uses the "custom" look, so the message reads as neither a pass
// nor a failure.
void DeviceDetectMicWidget::setStateWidgetMsg() { m_stateWidget->showCustomMsg(Locale::Text("IDS_MIC_ENSURE_MSG")); }

}  // namespace Lyn
