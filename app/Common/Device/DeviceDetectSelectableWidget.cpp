/*
 * Swaps the contents of one button row between the detect button and two answer buttons.
 * setDetectSucState puts up the question and the answers, a click on an answer stops the test and
 * hands the verdict to the base class, and afterStopDevice brings the detect button back. A
 * subclass must set m_detectBtn and call createSelectBtnLayout before any of this, since the row
 * is used without a null check.
 */
#include "Common/Device/DeviceDetectSelectableWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace Lyn {

namespace {

// A lower bound; a longer answer text may widen its button.
constexpr int kAnswerMinWidth = 60;
constexpr int kAnswerSpacing = 70;

}  // namespace

DeviceDetectSelectableWidget::DeviceDetectSelectableWidget(QWidget* parent) : DeviceDetectBase(parent) {}

void DeviceDetectSelectableWidget::createSelectBtnLayout() {
    m_selectBtnLayout = new QHBoxLayout();
    m_selectBtnLayout->setContentsMargins(0, 0, 0, 0);
    m_selectBtnLayout->addStretch(0);
    m_selectBtnLayout->addWidget(m_detectBtn);
    m_selectBtnLayout->addStretch(0);
}

QPushButton* DeviceDetectSelectableWidget::makeAnswerButton(const QString& objectName, const QString& icon,
                                                            const QString& text) {
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(13, 13));
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Made on first use, not in the constructor, where the pure virtual text function could not be
// called yet. Connecting in the same branch keeps it to one connection, so a click runs the slot
// once however many tests were made.
QPushButton* DeviceDetectSelectableWidget::getDetectOkBtn() {
    if (!m_detectOkBtn) {
        m_detectOkBtn = makeAnswerButton(QStringLiteral("DeviceDetectSpeakerWidget_okBtn"),
                                         QStringLiteral(":/Image/Content/Dev/icon_detect_suc.png"),
                                         getDetectOkBtnString());
        connect(m_detectOkBtn, &QPushButton::clicked, this, &DeviceDetectSelectableWidget::slotOkBtnClicked);
    }
    return m_detectOkBtn;
}

QPushButton* DeviceDetectSelectableWidget::getDetectFailedBtn() {
    if (!m_detectFailedBtn) {
        m_detectFailedBtn = makeAnswerButton(QStringLiteral("DeviceDetectSpeakerWidget_failBtn"),
                                             QStringLiteral(":/Image/Content/Dev/icon_detect_failed.png"),
                                             getDetectFailedBtnString());
        connect(m_detectFailedBtn, &QPushButton::clicked, this, &DeviceDetectSelectableWidget::slotFailedClicked);
    }
    return m_detectFailedBtn;
}

// takeAt gives up ownership of the item, hence the delete. Taking index 0 until null comes back
// empties any mix: stretch, button, stretch takes three turns.
void DeviceDetectSelectableWidget::takeAllFromRow() {
    // The layout items go; the widgets they held stay the page's children.
    while (QLayoutItem* item = m_selectBtnLayout->takeAt(0)) delete item;
}

void DeviceDetectSelectableWidget::setDetectSucState() {
    setStateWidgetMsg();
    m_detectBtn->hide();
    QPushButton* ok = getDetectOkBtn();
    QPushButton* failed = getDetectFailedBtn();
    ok->show();
    failed->show();
    takeAllFromRow();
    m_selectBtnLayout->addStretch(1);
    ok->setMinimumWidth(kAnswerMinWidth);
    m_selectBtnLayout->addWidget(ok);
    m_selectBtnLayout->addSpacing(kAnswerSpacing);
    failed->setMinimumWidth(kAnswerMinWidth);
    m_selectBtnLayout->addWidget(failed);
    m_selectBtnLayout->addStretch(1);
}

void DeviceDetectSelectableWidget::afterStopDevice() {
    DeviceDetectBase::afterStopDevice();
    takeAllFromRow();
    // A stop before the first question finds no answer buttons yet.
    if (m_detectOkBtn) m_detectOkBtn->hide();
    if (m_detectFailedBtn) m_detectFailedBtn->hide();
    m_detectBtn->show();
    m_selectBtnLayout->addStretch(1);
    m_selectBtnLayout->addWidget(m_detectBtn);
    m_selectBtnLayout->addStretch(1);
}

void DeviceDetectSelectableWidget::slotOkBtnClicked() {
    stopDetect();
    // Qualified, because the override in this class would ask the question again instead of
    // passing on the user's yes.
    DeviceDetectBase::setDetectSucState();
}

void DeviceDetectSelectableWidget::slotFailedClicked() {
    stopDetect();
    DeviceDetectBase::onDetectFailed();
}

}  // namespace Lyn
