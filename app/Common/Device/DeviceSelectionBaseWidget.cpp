/*
 * Gives the device pickers their common controls and behaviour: a device list, a volume slider and
 * a test button with a level meter. Signals from the controls go to handlers such as
 * onDeviceChanged and changeVolume, while refreshAudioList, applyChoice, applyVolume,
 * startAudioTest and stopAudioTest do the work for a given kind through DeviceList.
 * buildAudioPicker has to run before these helpers, which use the controls without null checks.
 * m_refreshing marks list changes made by the code, so that applyChoice does not take them for the
 * user's choice.
 */
#include "Common/Device/DeviceSelectionBaseWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

namespace {

constexpr int kPickerHeight = 90;
// The slider's top value, shown as 100%.
constexpr int kMaxVolume = 255;

// The choice the list shows when the session has no device of its kind.
QString noDeviceText() { return Locale::Text("IDS_NO_DEVICE"); }

}  // namespace

DeviceSelectionBaseWidget::DeviceSelectionBaseWidget(QWidget* parent) : QFrame(parent) {
    m_timer = new QTimer(this);
    m_timer->setInterval(kLevelPollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { onTimeOut(); });
}

// The subclass part is already destroyed here, so only the timer is stopped, without going through
// stopDetect.
DeviceSelectionBaseWidget::~DeviceSelectionBaseWidget() {
    if (m_timer->isActive()) m_timer->stop();
}

// Starting a timer that already runs only restarts its interval.
void DeviceSelectionBaseWidget::startDetect() { m_timer->start(); }

void DeviceSelectionBaseWidget::stopDetect() {
    if (m_timer->isActive()) m_timer->stop();
}

// Tied to showing, not to construction, so each time the picker appears the refresh runs again.
void DeviceSelectionBaseWidget::showEvent(QShowEvent*) { refreshDevice(); }

void DeviceSelectionBaseWidget::hideEvent(QHideEvent* event) {
    // Ends the polling when the picker disappears, so no timer runs on behind a hidden widget.
    stopDetect();
    QFrame::hideEvent(event);
}

// Call it once per picker: a widget takes only one layout, and a second call would also replace
// the member pointers with new controls.
void DeviceSelectionBaseWidget::buildAudioPicker(const QString& iconName, const char* titleKey) {
    setFixedHeight(kPickerHeight);
    auto* icon = new QLabel(this);
    icon->setObjectName(iconName);
    icon->setFixedSize(30, 30);
    auto* title = new QLabel(Locale::Text(titleKey), this);
    title->setObjectName(QStringLiteral("DeviceSelectionWidget_14p_txt"));
    title->setAlignment(Qt::AlignCenter);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("DeviceSelectionWidget_combox"));
    m_list->setFixedSize(140, 26);
    auto* row1 = new QHBoxLayout();
    row1->setContentsMargins(0, 0, 0, 0);
    row1->setSpacing(0);
    row1->addWidget(icon, 0, Qt::AlignVCenter);
    row1->addSpacing(10);
    row1->addWidget(title, 0, Qt::AlignVCenter);
    row1->addStretch();
    row1->addWidget(m_list, 0, Qt::AlignVCenter);

    auto* volumeTitle = new QLabel(Locale::Text("IDS_VOLUME"), this);
    volumeTitle->setObjectName(QStringLiteral("DeviceSelectionWidget_12p_txt"));
    // Agrees with the slider's initial 0. Setting the slider to 0 again emits no valueChanged, so
    // the label would not be corrected then.
    m_volumeLabel = new QLabel(QStringLiteral("0%"), this);
    m_volumeLabel->setObjectName(QStringLiteral("DeviceSelectionWidget_12p_txt"));
    m_volumeLabel->setMinimumWidth(39);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("DeviceSelectionWidget_slider"));
    m_slider->setFixedWidth(140);
    m_slider->setRange(0, kMaxVolume);
    auto* row2 = new QHBoxLayout();
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(0);
    row2->addWidget(volumeTitle);
    row2->addSpacing(17);
    row2->addWidget(m_volumeLabel);
    row2->addStretch();
    row2->addWidget(m_slider);

    m_testButton = new QPushButton(Locale::Text("IDS_TEST"), this);
    m_testButton->setObjectName(QStringLiteral("DeviceSelectionWidget_detect"));
    m_testButton->setFixedSize(34, 20);
    m_testButton->setCheckable(true);
    m_testButton->setChecked(false);
    m_meter = new CustomRoundedProgressBar(this);
    m_meter->setFixedSize(190, 12);
    m_meter->SetBarBackColor(QColor(RORirode::getStyleColor(QStringLiteral("#484848"))));
    m_meter->SetBarColor(QColor(RORirode::getStyleColor(QStringLiteral("#03B5AD"))));
    m_meter->SetDisplayBackBar(true);
    // The same 0 to 100 scale that DeviceList::level reports.
    m_meter->SetRange(0, 100);
    m_meter->SetBarLength(4);
    auto* row3 = new QHBoxLayout();
    row3->setContentsMargins(0, 0, 0, 0);
    row3->setSpacing(0);
    row3->addWidget(m_testButton);
    row3->addStretch();
    row3->addWidget(m_meter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row1);
    layout->addStretch();
    layout->addLayout(row2);
    layout->addStretch();
    layout->addLayout(row3);

    // Connected after the controls are set up. currentTextChanged also fires when code changes the
    // list, which is why m_refreshing is needed.
    connect(m_list, &QComboBox::currentTextChanged, this, [this](const QString& text) { onDeviceChanged(text); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { changeVolume(value); });
    // `clicked` comes from a click but not from setChecked, so startAudioTest and setIdle can set
    // the button without starting or stopping the test a second time.
    connect(m_testButton, &QPushButton::clicked, this, [this](bool checked) {
        if (checked) {
            startDetect();
        } else {
            stopDetect();
        }
    });
}

void DeviceSelectionBaseWidget::refreshAudioList(DeviceList::Kind kind, const QString& remembered) {
    // clear, the first addItem and setCurrentIndex can each emit currentTextChanged. Without the
    // flag, applyChoice would switch the session to whichever entry was current while the list is
    // being filled.
    m_refreshing = true;
    m_list->clear();
    const int count = DeviceList::count(kind);
    if (count < 1) {
        m_list->addItem(noDeviceText());
    } else {
        char buffer[DeviceList::kNameBytes];
        for (int i = 0; i < count; ++i) {
            // A skipped device shifts the rows: with 3 devices and no name for index 1, rows 0 and
            // 1 hold devices 0 and 2. Rows are therefore looked up by text and never used as
            // device indices.
            if (DeviceList::name(kind, i, buffer) != 0) continue;
            m_list->addItem(DeviceList::text(buffer));
        }
        // The remembered device when it is listed (the session is switched to it, nothing is written);
        // else, or when the switch is refused (said, and logged), the one the session uses.
        int row = remembered.isEmpty() ? -1 : m_list->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // If two devices share a name, findText gives the first row.
        if (row >= 0) {
            const int result = DeviceList::select(kind, remembered);
            if (result != 0) {
                RUV_LOG_INFO(QStringLiteral("switch to the remembered device refused,kind=%1,result=%2")
                                 .arg(kind)
                                 .arg(result));
                ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
                // Sends a refused switch down the same path as a device that is not listed.
                row = -1;
            }
        }
        if (row < 0) row = m_list->findText(DeviceList::current(kind), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Without a match the combo box stays on the first entry, which it selected by itself when
        // that was added.
        if (row >= 0) m_list->setCurrentIndex(row);
    }
    // Moving the slider sets the label and the same volume again.
    const int volume = DeviceList::volume(kind);
    // Keeps out -1, which the slider would clamp to 0 and, if it stood higher, pass on as a new
    // volume of 0.
    if (volume != -1) m_slider->setValue(volume);
    m_refreshing = false;
}

// Returns true only when the session accepted the device, so a caller can tell a real switch from
// a placeholder, a refresh or a refusal.
bool DeviceSelectionBaseWidget::applyChoice(DeviceList::Kind kind, const QString& text) {
    if (text == noDeviceText() || m_refreshing) return false;
    const int result = DeviceList::select(kind, text);
    if (result == 0) return true;
    RUV_LOG_INFO(QStringLiteral("device switch refused,kind=%1,result=%2").arg(kind).arg(result));
    ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
    // Putting the list back emits currentTextChanged, which would otherwise start another switch.
    // The flag can simply be cleared afterwards, because the check at the top returned if it was
    // already set.
    m_refreshing = true;
    const int inUse = m_list->findText(DeviceList::current(kind), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (inUse >= 0) m_list->setCurrentIndex(inUse);
    m_refreshing = false;
    return false;
}

void DeviceSelectionBaseWidget::applyVolume(DeviceList::Kind kind, int volume) {
    DeviceList::setVolume(kind, volume);
    // The later cast drops the fraction: 128 gives 50.2 and shows 50%, 254 gives 99.6 and shows
    // 99%, and only 255 shows 100%.
    const float percent = static_cast<float>(volume) / static_cast<float>(kMaxVolume) * 100.0f;
    m_volumeLabel->setText(QString::number(static_cast<int>(percent)) + QStringLiteral("%"));
}

void DeviceSelectionBaseWidget::startAudioTest(DeviceList::Kind kind) {
    // Covers a start that did not come from a click; after a click the button is already checked.
    if (!m_testButton->isChecked()) m_testButton->setChecked(true);
    m_testButton->setText(Locale::Text("IDS_STOP"));
    const int result = DeviceList::startTest(kind);
    if (result == 0) {
        // Polling begins only once the session has accepted the test. The qualified call starts
        // just the timer, so a subclass whose startDetect calls this method does not end up
        // calling itself.
        DeviceSelectionBaseWidget::startDetect();
        return;
    }
    // A refused start is said, not shown as a test that runs with a still meter.
    RUV_LOG_INFO(QStringLiteral("device test refused,kind=%1,result=%2").arg(kind).arg(result));
    // Takes back the checked state and the stop text set above, before the result was known.
    setIdle();
    ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_TEST_FAILED"), kToastMs);
}

void DeviceSelectionBaseWidget::stopAudioTest(DeviceList::Kind kind) {
    // Stopped first, so that no further poll can follow the reset of the meter below. Qualified
    // for the same reason as in startAudioTest.
    DeviceSelectionBaseWidget::stopDetect();
    setIdle();
    // Sent whether or not a test was started, as no running state is checked here.
    DeviceList::stopTest(kind);
    // With polling over, nothing else would clear the last level shown.
    m_meter->SetValue(0);
}

// Resets the timer and the button only; the test in the session is left to stopAudioTest. After a
// refused start there is none to stop.
void DeviceSelectionBaseWidget::setIdle() {
    if (m_timer->isActive()) m_timer->stop();
    if (m_testButton->isChecked()) m_testButton->setChecked(false);
    m_testButton->setText(Locale::Text("IDS_TEST"));
}

}  // namespace Lyn
