#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QListView;
class QStandardItemModel;

namespace Lyn {

// The teacher's popup list of every chat channel, just below the group bar. A row click picks the
// channel and closes the popup; any hide (also a click outside) is announced.
class ChatGroupDisplayView : public QWidget {
    Q_OBJECT
public:
    // Item roles: the channel's position in the group map and its id.
    static constexpr int kIndexRole = Qt::UserRole + 500;
    static constexpr int kGroupIdRole = Qt::UserRole + 501;

    explicit ChatGroupDisplayView(QWidget* parent = nullptr);

    // One row per channel, in id order.
    void initGroupData(const std::map<uint32_t, std::string>& groups);

    QListView* listView() const { return m_list; }
    QStandardItemModel* model() const { return m_model; }

signals:
    void sigClickGroup(int index, uint32_t grpId, QString grpName);
    void sigHide();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
};

}  // namespace Lyn
