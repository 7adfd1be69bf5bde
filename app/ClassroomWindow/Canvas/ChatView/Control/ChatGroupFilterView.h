#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

class ChatGroupDisplayView;

// The channel bar at the top of the chat panel in group courses: the current channel's name, arrows to
// the previous and next channel and, for teachers, a button that opens the list of every channel.
// Channel 0 carries everybody's messages; a student has channel 0 and the own group only.
class ChatGroupFilterView : public QWidget {
    Q_OBJECT
public:
    // How long after the popup closed its button stays off, so the press that closed it does not reopen it.
    static constexpr int kReopenGuardMs = 100;

    explicit ChatGroupFilterView(QWidget* parent = nullptr);

    void setIdentity(bool teacher);
    // The teacher's channels, again from the session.
    void initGroupMap();
    uint32_t getCurrentGrpId() const { return m_currentGrpId; }

    // Read-outs of the channel state.
    int groupIndex() const { return m_groupIndex; }
    QList<uint32_t> groupIdList() const { return m_grpIdList; }
    QString currentGroupName() const;
    ChatGroupDisplayView* popup() const { return m_popup; }
    bool popupShown() const { return m_popupShown; }
    // Tests shorten the reopen guard.
    void setReopenGuardMs(int ms) { m_reopenGuardMs = ms; }

signals:
    void sigGroupChanged(uint32_t grpId, QString grpName);

public slots:
    void slotClickGroup(int index, uint32_t grpId, QString grpName);
    void slotChatGroupDisplayHide();

private:
    void buildForm();
    void applyArrowEnabling();
    // Makes the channel at m_groupIndex the current one (id, name and signal together).
    void showChannelAtIndex();
    void step(int delta);
    void openPopup();
    QString channelName(uint32_t id) const;

    int m_groupIndex = 0;
    QList<uint32_t> m_grpIdList;
    std::map<uint32_t, std::string> m_groupMap;
    uint32_t m_currentGrpId = 0;
    ChatGroupDisplayView* m_popup = nullptr;
    bool m_popupShown = false;
    int m_reopenGuardMs = kReopenGuardMs;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_leftButton = nullptr;
    QPushButton* m_rightButton = nullptr;
    QPushButton* m_allButton = nullptr;
};

}  // namespace Lyn
