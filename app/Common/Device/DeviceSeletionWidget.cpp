/*
 * Builds the pop-up as two stacked frames: a 10-pixel strip holding the arrow and, below it, a
 * body with the three pickers. All the work happens in the constructor; the audio pickers then
 * react by themselves to the show and hide events that reach them as children.
 */
#include "Common/Device/DeviceSeletionWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Common/Device/CameraSelectionWidget.h"
#include "Common/Device/MicSelectionWidget.h"
#include "Common/Device/SpeakerSelectionWidget.h"

namespace Lyn {

DeviceSeletionWidget::DeviceSeletionWidget(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("DeviceSelectionWidget"));
    setFixedSize(290, 345);
    // Without this the strip beside the arrow would be painted as an opaque window background.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("DeviceSelectionWidget_top"));
    top->setFixedSize(290, 10);
    auto* arrow = new QLabel(top);
    arrow->setObjectName(QStringLiteral("DeviceSelectionWidget_arrow"));
    arrow->setFixedSize(20, 10);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    // 232 pixels of spacing plus the 20-pixel arrow end at 252, which leaves 38 of the 290 to the
    // stretch.
    topLayout->addSpacing(kArrowLeftSpacing);
    topLayout->addWidget(arrow);
    topLayout->addStretch();

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("DeviceSelectionWidget_body"));
    // The body owns the pickers as their Qt parent; the members only point at them.
    m_mic = new MicSelectionWidget(body);
    m_speaker = new SpeakerSelectionWidget(body);
    m_camera = new CameraSelectionWidget(body);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(25, 0, 25, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addSpacing(30);
    bodyLayout->addWidget(m_mic);
    bodyLayout->addSpacing(30);
    bodyLayout->addWidget(m_speaker);
    bodyLayout->addSpacing(30);
    bodyLayout->addWidget(m_camera);
    bodyLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(body);
}

}  // namespace Lyn
