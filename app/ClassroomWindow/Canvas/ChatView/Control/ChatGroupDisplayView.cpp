/*
 * Shows a popup list of channels and reports the row that was clicked. initGroupData turns an
 * id-to-name map into rows that each carry their position and id as item data; the click handler
 * reads both back and sends them out in sigClickGroup. It then hides the popup, which raises
 * sigHide through hideEvent.
 */
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupDisplayView.h"

#include <QListView>
#include <QStandardItemModel>

namespace Lyn {

namespace {

constexpr QSize kPopupSize(250, 240);

}  // namespace

ChatGroupDisplayView::ChatGroupDisplayView(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    qRegisterMetaType<uint32_t>("uint32_t");
    setFixedSize(kPopupSize);
    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("ChatGroupDisplayListView"));
    m_list->setFixedSize(kPopupSize);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const int position = index.data(kIndexRole).toInt();
        const auto id = index.data(kGroupIdRole).value<uint32_t>();
        const QString name = index.data(Qt::DisplayRole).toString();
        // The pick goes out before hide(), so a directly connected receiver has switched channel
        // by the time sigHide arrives.
        emit sigClickGroup(position, id, name);
        hide();
    });
}

void ChatGroupDisplayView::initGroupData(const std::map<uint32_t, std::string>& groups) {
    m_model->clear();
    int position = 0;
    for (const auto& group : groups) {
        auto* item = new QStandardItem(QString::fromStdString(group.second));
        // The map iterates in ascending id order, so ids 0, 3 and 5 get positions 0, 1 and 2.
        item->setData(position++, kIndexRole);
        item->setData(QVariant::fromValue(group.first), kGroupIdRole);
        m_model->appendRow(item);
    }
}

void ChatGroupDisplayView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit sigHide();
}

}  // namespace Lyn
