/*
 * Fills a combo box with the cameras DeviceList reports and switches the session to the one the
 * user picks. Each show rebuilds the list, then selects the remembered camera or the one in use.
 * Rebuilding the list and rolling back a refused switch both move the combo box's index, which
 * emits the same signal as a user's pick, so m_refreshing is raised around them to keep
 * onDeviceChanged from acting. GlobalConfig is written only after a switch that returned 0.
 */
#include "Common/Device/CameraSelectionWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "Base/Locale.h"
#include "Common/Device/DeviceList.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

CameraSelectionWidget::CameraSelectionWidget(QWidget* parent) : QFrame(parent) {
    setFixedHeight(30);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("CameraSelectionWidget_icon"));
    icon->setFixedSize(30, 30);
    auto* title = new QLabel(Locale::Text("IDS_CAMERA"), this);
    title->setObjectName(QStringLiteral("DeviceSelectionWidget_14p_txt"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("DeviceSelectionWidget_combox"));
    m_list->setFixedSize(140, 26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(m_list, 0, Qt::AlignVCenter);
    // clear() reports index -1, for which itemText gives an empty string; onDeviceChanged drops
    // empty text.
    connect(m_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onDeviceChanged(m_list->itemText(index)); });
}

void CameraSelectionWidget::showEvent(QShowEvent* event) {
    refreshDevice();
    QFrame::showEvent(event);
}

void CameraSelectionWidget::refreshDevice() {
    // Has to be up before clear() and the first addItem: adding to an empty combo box selects row
    // 0 by itself. Without the flag each refresh would switch to the first camera and store it.
    m_refreshing = true;
    m_list->clear();
    const int count = DeviceList::count(DeviceList::Camera);
    if (count < 1) {
        m_list->addItem(Locale::Text("IDS_NO_DEVICE"));
    } else {
        // A virtual camera of that name is never offered.
        const QString filtered = Locale::Text("IDS_MOLIXIU");
        char buffer[DeviceList::kNameBytes];
        for (int i = 0; i < count; ++i) {
            if (DeviceList::name(DeviceList::Camera, i, buffer) != 0) continue;
            const QString name = DeviceList::text(buffer);
            if (name == filtered) continue;
            m_list->addItem(name);
        }
        // The remembered camera when it is listed: the session is switched to it when it captures with
        // another one (nothing is written), as the microphone and speaker pickers do. Else, or when the
        // switch is refused, the camera the session uses: the list never shows one that is not in use.
        const QString remembered = GlobalConfig::GetInstance().GetSelectCamera();
        // -1 stands both for nothing remembered and for a remembered camera that is not listed
        // now, so both fall through to the camera in use.
        int row = remembered.isEmpty() ? -1 : m_list->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0 && remembered != DeviceList::current(DeviceList::Camera)) {
            // Example: "A" is remembered and listed while the session uses "B". A result of 0
            // keeps the row of "A"; any other result sets row to -1, and the lookup below finds
            // "B".
            const int result = DeviceList::select(DeviceList::Camera, remembered);
            if (result != 0) {
                RUV_LOG_INFO(QStringLiteral("switch to the remembered camera refused,result=%1").arg(result));
                ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
                row = -1;
            }
        }
        if (row < 0) {
            row = m_list->findText(DeviceList::current(DeviceList::Camera), Qt::MatchExactly | Qt::MatchCaseSensitive);
        }
        if (row >= 0) m_list->setCurrentIndex(row);
    }
    m_refreshing = false;
}

void CameraSelectionWidget::onDeviceChanged(const QString& text) {
    // The no-device line is an ordinary item of the list, so it is told from a camera by its text.
    if (text == Locale::Text("IDS_NO_DEVICE") || m_refreshing || text.isEmpty()) return;
    const int result = DeviceList::select(DeviceList::Camera, text);
    if (result == 0) {
        GlobalConfig::GetInstance().SetSelectCamera(text);
        return;
    }
    RUV_LOG_INFO(QStringLiteral("camera switch refused,result=%1").arg(result));
    ToastWidget::Display(window(), Locale::Text("IDS_DEVICE_SWITCH_FAILED"), kToastMs);
    m_refreshing = true;
    const int inUse =
        m_list->findText(DeviceList::current(DeviceList::Camera), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (inUse >= 0) m_list->setCurrentIndex(inUse);
    m_refreshing = false;
}

}  // namespace Lyn
