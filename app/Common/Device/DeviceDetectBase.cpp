/*
 * Runs the flow shared by the device test pages: filling the list, switching the device, starting
 * and stopping a test, and keeping the button, list and status line in step. This base leaves
 * m_deviceCombo, m_detectBtn and m_stateWidget null, so a concrete page has to make them before it
 * calls createConnections or any state method. A click on the button searches again, starts or
 * stops, depending on whether the list is empty and on m_detecting. m_refreshing mutes
 * onDeviceChange while code rather than the user moves the list.
 */
#include "Common/Device/DeviceDetectBase.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/MainWindowScalingSupport.h"

namespace Lyn {

// --- DetectStateWidget

DeviceDetectBase::DetectStateWidget::DetectStateWidget(QWidget* parent) : QFrame(parent) {
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("DetectStateIcon"));
    m_iconLabel->setFixedSize(13, 13);
    m_msgLabel = new QLabel(this);
    m_msgLabel->setObjectName(QStringLiteral("DetectStateMsg"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_iconLabel);
    row->addSpacing(7);
    row->addWidget(m_msgLabel);
}

void DeviceDetectBase::DetectStateWidget::setSearchingState() {
    m_iconLabel->hide();
    m_msgLabel->setText(Locale::Text("IDS_DEV_DETECT_SEARCHING"));
    repaintMsg(QStringLiteral("suc"));
    show();
}

void DeviceDetectBase::DetectStateWidget::setNoneDevState() {
    m_iconLabel->hide();
    m_msgLabel->setText(Locale::Text("IDS_NO_DEVICE"));
    repaintMsg(QStringLiteral("failed"));
    show();
}

void DeviceDetectBase::DetectStateWidget::setUnDetectedState() {
    m_iconLabel->hide();
    m_msgLabel->setText(Locale::Text("IDS_DEVICE_UNDETECTED"));
    repaintMsg(QStringLiteral("failed"));
    show();
}

void DeviceDetectBase::DetectStateWidget::setSuccessState() {
    repaintIcon(QStringLiteral("suc"));
    m_msgLabel->setText(Locale::Text("IDS_DETECT_SUC"));
    repaintMsg(QStringLiteral("suc"));
    show();
}

void DeviceDetectBase::DetectStateWidget::setFailState() {
    repaintIcon(QStringLiteral("failed"));
    m_msgLabel->setText(Locale::Text("IDS_DETECT_FAILED"));
    repaintMsg(QStringLiteral("failed"));
    show();
}

void DeviceDetectBase::DetectStateWidget::showCustomMsg(const QString& text) {
    m_iconLabel->hide();
    m_msgLabel->setText(text);
    repaintMsg(QStringLiteral("custom"));
    show();
}

// A style sheet rule that selects on a dynamic property is not evaluated again when the property
// changes, so the label is unpolished and polished to take the new look.
void DeviceDetectBase::DetectStateWidget::repaintIcon(const QString& state) {
    m_iconLabel->setProperty("state", state);
    m_iconLabel->style()->unpolish(m_iconLabel);
    m_iconLabel->style()->polish(m_iconLabel);
    m_iconLabel->show();
}

void DeviceDetectBase::DetectStateWidget::repaintMsg(const QString& state) {
    m_msgLabel->setProperty("state", state);
    m_msgLabel->style()->unpolish(m_msgLabel);
    m_msgLabel->style()->polish(m_msgLabel);
    m_msgLabel->show();
}

// --- DeviceDetectBase

DeviceDetectBase::DeviceDetectBase(QWidget* parent) : QFrame(parent) {
    setFixedHeight(MainWindowScalingSupport::heightBoundedToMainWindow(kPageHeight));
    m_noDeviceTimer = new QTimer(this);
    connect(m_noDeviceTimer, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default; stopping it at the first timeout makes each search end
        // once.
        m_noDeviceTimer->stop();
        setNoneDeviceState();
    });
}

DeviceDetectBase::~DeviceDetectBase() {
    if (m_noDeviceTimer->isActive()) m_noDeviceTimer->stop();
}

QString DeviceDetectBase::detectingLabelStyle() {
    // Built once from the skin: the colour "#0103B5AD" would be nearly transparent, so the plain colour.
    static const QString style = QStringLiteral("QLabel{font-size:12px;font-weight:400;color:%1;line-height:15px;}")
                                     .arg(RORirode::getStyleColor(QStringLiteral("#03B5AD")));
    return style;
}

QColor DeviceDetectBase::displayClearColor() {
    static const QColor colour(RORirode::getStyleColor(QStringLiteral("#D8D8D8")));
    return colour;
}

Parlo::IZoneFrame* DeviceDetectBase::getZoneFrame() { return DeviceList::zoneFrame(); }

// The delay only sets the interval here. The timer is started by afterRefresh, and only when the
// list came out empty.
void DeviceDetectBase::refreshDevice(int noDeviceDelayMs) {
    m_noDeviceTimer->setInterval(noDeviceDelayMs);
    // The first addItem selects row 0 by itself and emits currentTextChanged. With the flag down,
    // that would switch the session to the first device and overwrite the stored choice before
    // setCurrentDevice reads it.
    m_refreshing = true;
    m_deviceCombo->clear();
    const int count = getDevCountImpl();
    char buffer[DeviceList::kNameBytes];
    for (int i = 0; i < count; ++i) {
        // One buffer serves the whole loop; zeroing it keeps the tail of a longer name from
        // staying behind a shorter one.
        std::fill(buffer, buffer + DeviceList::kNameBytes, '\0');
        if (getDevNameImpl(i, buffer) != 0) continue;
        const QString name = DeviceList::text(buffer);
        if (deviceFilter(name)) m_deviceCombo->addItem(name);
    }
    setCurrentDevice();
    m_refreshing = false;
    afterRefresh();
}

void DeviceDetectBase::setCurrentDevice() {
    const QString stored = getSelectDevImpl();
    const int row =
        stored.isEmpty() ? -1 : m_deviceCombo->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) {
        // The length counts UTF-8 bytes, not characters: "é" is one character but two bytes. The
        // array is a named variable because constData() points into it during the call.
        const QByteArray bytes = stored.toUtf8();
        const int result = setCurrentDevImpl(bytes.constData(), static_cast<unsigned>(bytes.size()));
        if (result == 0) {
            m_deviceCombo->setCurrentIndex(row);
            return;
        }
        // Refused: the list shows the device the session kept, and says so.
        RUV_LOG_INFO(QStringLiteral("switch to the stored device refused,result=%1").arg(result));
        ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
    }
    showDeviceInUse();
}

void DeviceDetectBase::showDeviceInUse() {
    char buffer[DeviceList::kNameBytes];
    std::fill(buffer, buffer + DeviceList::kNameBytes, '\0');
    // Index -1 asks for the device in use instead of a listed one. When the name can't be read, or
    // is not in the list, the selection stays as it is.
    if (getDevNameImpl(-1, buffer) != 0) return;
    const int row = m_deviceCombo->findText(DeviceList::text(buffer), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) m_deviceCombo->setCurrentIndex(row);
}

void DeviceDetectBase::onDeviceChange(const QString& devName) {
    // Empty text comes from clearing the list, not from a choice.
    if (m_refreshing || devName.isEmpty()) return;
    const QByteArray bytes = devName.toUtf8();
    const int result = setCurrentDevImpl(bytes.constData(), static_cast<unsigned>(bytes.size()));
    if (result == 0) {
        setSelectDevImpl(devName);
        return;
    }
    // The choice is kept only when the session took it; the list goes back to the device in use.
    RUV_LOG_INFO(QStringLiteral("device switch refused,result=%1").arg(result));
    ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
    m_refreshing = true;
    showDeviceInUse();
    m_refreshing = false;
}

// With a device listed, setNormalState also enables the button again after a search disabled it.
// With none, the status line is left alone until the timer fires, so the searching text stays
// readable, but the passed flag is cleared at once.
void DeviceDetectBase::afterRefresh() {
    if (m_deviceCombo->count() > 0) {
        m_stateWidget->hide();
        if (isShowDetectMsg()) m_stateWidget->setUnDetectedState();
        setNormalState();
        return;
    }
    m_noDeviceTimer->start();
    clearDetectFlag();
}

void DeviceDetectBase::onClickDetect() {
    // Example with the default delay and no device: the click shows the searching text and
    // disables the button, refreshDevice(1000) finds nothing and starts the timer, and 1000 ms
    // later setNoneDeviceState shows the no-device text and enables the button for another search.
    if (m_deviceCombo->count() == 0) {
        m_stateWidget->setSearchingState();
        m_detectBtn->setEnabled(false);
        refreshDevice(m_searchDelayMs);
        return;
    }
    if (m_detecting) {
        stopDetect();
    } else {
        startDetect();
    }
}

// m_detecting has to be set before afterStartDevice, because adjustState picks the look from it.
// After a failed start it is still false, so setNormalState unchecks the button that the click had
// checked. A call during a running test skips the start but still runs the hooks before and after
// it.
void DeviceDetectBase::startDetect() {
    beforeStartDevice();
    if (!m_detecting) {
        if (startDeviceImpl()) {
            m_detecting = true;
            setDetectSucState();
        } else {
            onDetectFailed();
        }
    }
    afterStartDevice();
}

// Without a running test the device is not touched, yet afterStopDevice still brings the controls
// back to the normal look.
void DeviceDetectBase::stopDetect() {
    if (m_detecting) {
        stopDetectDevImpl();
        m_detecting = false;
    }
    afterStopDevice();
}

bool DeviceDetectBase::isShowDetectMsg() { return false; }

void DeviceDetectBase::beforeStartDevice() {
    // isHidden() asks whether the line itself was hidden; isVisible() would also be false while
    // the page is not on screen.
    if (!m_stateWidget->isHidden()) m_stateWidget->hide();
}

void DeviceDetectBase::afterStartDevice() { adjustState(); }

void DeviceDetectBase::afterStopDevice() { adjustState(); }

void DeviceDetectBase::adjustState() {
    if (m_detecting) {
        setDetectingState();
    } else {
        setNormalState();
    }
}

void DeviceDetectBase::onDetectFailed() {
    m_stateWidget->setFailState();
    clearDetectFlag();
}

void DeviceDetectBase::setDetectingState() {
    // The tip is optional: a page without one leaves m_tipLabel null.
    if (m_tipLabel) m_tipLabel->setStyleSheet(detectingLabelStyle());
    m_detectBtn->setChecked(true);
    m_detectBtn->setText(Locale::Text("IDS_STOP_DETECT"));
    // Locked so the user can't switch devices in the middle of a test; setNormalState unlocks it.
    m_deviceCombo->setEnabled(false);
}

void DeviceDetectBase::setDetectSucState() {
    m_stateWidget->setSuccessState();
    setDetectFlag();
}

void DeviceDetectBase::setNormalState() {
    // Checkable again after a no-device episode, so the detecting look can show the button pressed.
    m_detectBtn->setCheckable(true);
    m_detectBtn->setChecked(false);
    m_detectBtn->setEnabled(true);
    m_deviceCombo->setEnabled(true);
    m_detectBtn->setText(Locale::Text("IDS_START_DETECT"));
}

void DeviceDetectBase::setNoneDeviceState() {
    m_detectBtn->setText(Locale::Text("IDS_DEV_DETECT_SEARCH"));
    m_stateWidget->setNoneDevState();
    m_detectBtn->setEnabled(true);
    // In this state a click starts a search, not a test. A checkable button would stay pressed
    // after it.
    m_detectBtn->setCheckable(false);
}

void DeviceDetectBase::setStateIfUnDetected() {
    if (isShowDetectMsg()) m_stateWidget->setUnDetectedState();
}

void DeviceDetectBase::createConnections() {
    if (m_detectBtn) connect(m_detectBtn, &QPushButton::clicked, this, &DeviceDetectBase::onClickDetect);
    if (m_deviceCombo) connect(m_deviceCombo, &QComboBox::currentTextChanged, this, &DeviceDetectBase::onDeviceChange);
}

bool DeviceDetectBase::deviceFilter(const QString&) const { return true; }

void DeviceDetectBase::setFlagBit(int bit) {
    GlobalConfig& config = GlobalConfig::GetInstance();
    config.SetDevsDetectedFlag(config.GetDevsDetectedFlag() | bit);
    emit detectedFlagChanged();
}

// Example with bit 4: a flag of 5 has it set, so 5 & ~4 = 1 is stored and reported; a flag of 1
// lacks it, so nothing is written or emitted.
void DeviceDetectBase::clearFlagBit(int bit) {
    GlobalConfig& config = GlobalConfig::GetInstance();
    const int flag = config.GetDevsDetectedFlag();
    if (!(flag & bit)) return;
    config.SetDevsDetectedFlag(flag & ~bit);
    emit detectedFlagChanged();
}

}  // namespace Lyn
