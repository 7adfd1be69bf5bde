/*
 * Keeps one current channel as an index into an ordered id list, together with its id and shown
 * name, and announces changes through sigGroupChanged. setIdentity fills the list: from the
 * session through initGroupMap for a teacher, with two fixed entries for a student. After that the
 * arrows move the index through step, and the popup sets it through slotClickGroup. The popup gets
 * its rows from the same map as the id list, so a row's position doubles as an index. Until the
 * list is filled, the arrows are disabled and step does nothing.
 */
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/Helper.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

const char* const kAllButtonClosedSheet =
    "QPushButton#grpAllBtn{border-image:url(:/Image/ChatView/btn-zhankai_off.png);}";
const char* const kAllButtonOpenSheet =
    "QPushButton#grpAllBtn{border-image:url(:/Image/ChatView/btn-zhankai_on.png);}";

QString allMessagesName() { return Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_ALL_MESSAGES")); }

}  // namespace

ChatGroupFilterView::ChatGroupFilterView(QWidget* parent) : QWidget(parent) {
    // The channel signals carry the id under this name; queued receivers and spies need it known.
    qRegisterMetaType<uint32_t>("uint32_t");
    buildForm();
    m_nameLabel->setText(allMessagesName());
    m_groupIndex = 0;
    // The id list is still empty, so its last index is -1 and the right arrow goes off as well.
    applyArrowEnabling();
    m_leftButton->setEnabled(false);
    connect(m_leftButton, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_allButton, &QPushButton::pressed, this, &ChatGroupFilterView::openPopup);
}

void ChatGroupFilterView::buildForm() {
    setObjectName(QStringLiteral("ChatGroupFilterView"));
    resize(263, 42);
    // PublicChatView shrinks the bar to a height of 30, the fixed height of the inner strip; a
    // larger minimum here would override that resize.
    setMinimumHeight(30);
    setMaximumHeight(42);
    setAutoFillBackground(true);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QHBoxLayout();
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setSpacing(0);
    outer->addLayout(inner);

    auto* filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("grpFilterWidget"));
    filter->setFixedSize(215, 30);
    auto* row = new QHBoxLayout(filter);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);

    m_iconLabel = new QLabel(filter);
    m_iconLabel->setObjectName(QStringLiteral("grpIconLabel"));
    m_iconLabel->setFixedSize(16, 16);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/Image/ChatView/icon_group.png"))
                               .scaled(m_iconLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_nameLabel = new QLabel(filter);
    m_nameLabel->setObjectName(QStringLiteral("GroupNameLabel"));
    // A group's name comes from the members' own records: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setMinimumSize(160, 20);
    m_nameLabel->setFixedHeight(20);
    m_leftButton = new QPushButton(filter);
    m_leftButton->setObjectName(QStringLiteral("grpLeftBtn"));
    m_leftButton->setFixedSize(24, 24);
    m_rightButton = new QPushButton(filter);
    m_rightButton->setObjectName(QStringLiteral("grpRightBtn"));
    m_rightButton->setFixedSize(24, 24);
    row->addWidget(m_iconLabel);
    row->addWidget(m_nameLabel);
    row->addWidget(m_leftButton);
    row->addWidget(m_rightButton);
    inner->addWidget(filter);

    m_allButton = new QPushButton(this);
    m_allButton->setObjectName(QStringLiteral("grpAllBtn"));
    m_allButton->setFixedSize(26, 26);
    m_allButton->setStyleSheet(QLatin1String(kAllButtonClosedSheet));
    inner->addWidget(m_allButton);
}

// Uses find because operator[] would add an empty entry for an unknown id, and that entry would
// later show up as a channel.
QString ChatGroupFilterView::channelName(uint32_t id) const {
    const auto it = m_groupMap.find(id);
    return it == m_groupMap.end() ? QString() : QString::fromStdString(it->second);
}

QString ChatGroupFilterView::currentGroupName() const { return m_nameLabel->text(); }

// Must run after each change of the index or the list. With three channels, index 0 leaves only
// the right arrow on, index 1 both, index 2 only the left.
void ChatGroupFilterView::applyArrowEnabling() {
    m_leftButton->setEnabled(m_groupIndex > 0);
    m_rightButton->setEnabled(m_groupIndex < m_grpIdList.size() - 1);
}

void ChatGroupFilterView::showChannelAtIndex() {
    if (m_groupIndex < 0 || m_groupIndex >= m_grpIdList.size()) return;
    m_currentGrpId = m_grpIdList.at(m_groupIndex);
    const QString name = channelName(m_currentGrpId);
    m_nameLabel->setText(name);
    // Emitted last, so a receiver that calls getCurrentGrpId() already gets the new channel.
    emit sigGroupChanged(m_currentGrpId, name);
}

// Rebuilds the map and the id list together, keeping the current channel by id rather than by
// index, since groups may have been added or removed before it.
void ChatGroupFilterView::initGroupMap() {
    m_grpIdList.clear();
    m_groupMap = Helper::GetGroupMap();
    // Channel 0 is set here whatever the session returned. As the smallest key it comes first in
    // the list, and it keeps the list from being empty, so the last index below is at least 0.
    m_groupMap[0] = allMessagesName().toStdString();
    for (const auto& group : m_groupMap) m_grpIdList.append(group.first);
    // The index always names the shown channel. A refill that keeps it only moves the index; one that
    // drops it shows the last channel instead, and says so.
    const int position = m_grpIdList.indexOf(m_currentGrpId);
    if (position >= 0) {
        m_groupIndex = position;
        m_nameLabel->setText(channelName(m_currentGrpId));
        applyArrowEnabling();
        return;
    }
    // For example, with ids 0, 3, 5 and channel 5 current, losing group 5 leaves 0, 3: the index
    // becomes 1 and channel 3 is announced.
    m_groupIndex = m_grpIdList.size() - 1;
    applyArrowEnabling();
    showChannelAtIndex();
}

void ChatGroupFilterView::setIdentity(bool teacher) {
    if (teacher) {
        m_allButton->show();
        initGroupMap();
        return;
    }
    m_allButton->hide();
    m_grpIdList.clear();
    // A student's map holds exactly the two channels, whatever a former mode left in it.
    m_groupMap.clear();
    m_groupMap[0] = allMessagesName().toStdString();
    const PCourse::Info course = PCourseManager::getInstance()->getCurrentCourse()->getInfo();
    const auto ownGroup = static_cast<uint32_t>(course.my_group_id);
    m_groupMap[ownGroup] = course.my_group_name.toStdString();
    m_grpIdList = {0, ownGroup};
    // The index, not the id, carries over from the former mode. A teacher at index 4 lands on 1,
    // the own group; one at index 0 stays on channel 0.
    if (m_groupIndex >= m_grpIdList.size()) m_groupIndex = m_grpIdList.size() - 1;
    applyArrowEnabling();
    const uint32_t before = m_currentGrpId;
    m_currentGrpId = m_grpIdList.at(m_groupIndex);
    m_nameLabel->setText(channelName(m_currentGrpId));
    // The label is refreshed in any case, as the name may differ, but listeners hear of it only
    // when the id has changed.
    if (before != m_currentGrpId) emit sigGroupChanged(m_currentGrpId, m_nameLabel->text());
}

void ChatGroupFilterView::step(int delta) {
    if (m_groupMap.empty() || m_grpIdList.isEmpty()) return;
    // The clamp keeps the index inside the list: at index 0, a step of -1 stays at 0.
    m_groupIndex = qBound(0, m_groupIndex + delta, m_grpIdList.size() - 1);
    applyArrowEnabling();
    showChannelAtIndex();
}

void ChatGroupFilterView::openPopup() {
    if (!m_popup) {
        // Created on first use and kept for later openings; as a child of the bar it is deleted
        // with it.
        m_popup = new ChatGroupDisplayView(this);
        connect(m_popup, &ChatGroupDisplayView::sigClickGroup, this, &ChatGroupFilterView::slotClickGroup);
        connect(m_popup, &ChatGroupDisplayView::sigHide, this, &ChatGroupFilterView::slotChatGroupDisplayHide);
    }
    m_popup->move(mapToGlobal(pos()));
    // m_popupShown outlasts the popup's visibility by the reopen guard, so both are checked.
    if (m_popupShown || m_popup->isVisible()) return;
    // The refill comes first so that the popup's positions match m_grpIdList. It can itself emit
    // sigGroupChanged, if the current channel has gone from the session.
    initGroupMap();
    m_popup->initGroupData(m_groupMap);
    m_popup->show();
    m_allButton->setStyleSheet(QLatin1String(kAllButtonOpenSheet));
    m_popupShown = true;
    m_allButton->setEnabled(false);
}

void ChatGroupFilterView::slotClickGroup(int index, uint32_t grpId, QString grpName) {
    if (index < 0 || index >= m_grpIdList.size()) {
        qCritical() << "index=" << index << ", m_groupIndex=" << m_groupIndex << ", index is outbound";
        return;
    }
    // Picking the channel already shown sends no signal, so the message list is not switched
    // again.
    if (index == m_groupIndex) return;
    // Position and id must agree: if the list was rebuilt while the popup stood open, the same
    // position may now belong to another group.
    if (m_grpIdList.at(index) != grpId) {
        qCritical() << "grpid=" << grpId << ", m_groupIndex=" << m_groupIndex
                    << ", m_grpIdList.at(m_groupIndex)=" << m_grpIdList.value(m_groupIndex) << ",is not equal";
        return;
    }
    m_groupIndex = index;
    applyArrowEnabling();
    m_currentGrpId = grpId;
    m_nameLabel->setText(grpName);
    emit sigGroupChanged(grpId, grpName);
}

void ChatGroupFilterView::slotChatGroupDisplayHide() {
    m_allButton->setStyleSheet(QLatin1String(kAllButtonClosedSheet));
    // The closed look returns at once, but the button stays disabled and m_popupShown stays true
    // until the timer fires. With this as context object, the callback is dropped if the bar is
    // deleted first.
    QTimer::singleShot(m_reopenGuardMs, this, [this] {
        m_allButton->setEnabled(true);
        m_popupShown = false;
    });
}

}  // namespace Lyn
