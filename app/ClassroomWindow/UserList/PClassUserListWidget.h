#pragma once

#include <QList>
#include <QMetaObject>
#include <QSharedPointer>
#include <QVariant>
#include <QWidget>

#include "Common/ui/RuvFilter.h"

class PClassUserListTableModel;
class PCourse;
class PSortFilterProxyModel;
class PTableView;

namespace Ui {
class PClassUserListWidget;
}

namespace Lyn {
class CustomEditBox;
class FilterGroupListWidget;
}  // namespace Lyn

// The course roster page of the user-list dialog (teacher and admins): the course number with a copy
// button, a name search, the online and total counts and a refresh button above the roster table, with
// value filters on the group and online-state headers. Asks for a fresh roster every time it comes back
// on screen.
class PClassUserListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kHeaderHeight = 30;
    static constexpr int kToastMs = 3000;

    explicit PClassUserListWidget(QWidget* parent = nullptr);
    ~PClassUserListWidget() override;

    void doRefresh();

    Ui::PClassUserListWidget* form() const { return m_ui; }
    PTableView* table() const { return m_table; }
    PClassUserListTableModel* model() const { return m_model; }
    PSortFilterProxyModel* proxy() const { return m_proxy; }
    Lyn::CustomEditBox* searchBox() const { return m_searchBox; }
    Lyn::FilterGroupListWidget* filterPopup() const { return m_filterPopup.data(); }

public slots:
    void onResfreshBtnClicked();
    void onSectionClicked(int logicalIndex);
    void onSelectFinished(const QVariant& id, const QList<RuvFilter::Data>& itemDatas);
    void onSearchName();
    void onNumberChanged(int onlineCount, int total);
    void onCurrentCourseChanged(const QSharedPointer<PCourse>& courseObj);
    void onCourseDataChagned(int type);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateGroup();
    void doCopyCourseValue();
    void onRequestFailed();

    Ui::PClassUserListWidget* m_ui = nullptr;
    PTableView* m_table = nullptr;
    PClassUserListTableModel* m_model = nullptr;
    PSortFilterProxyModel* m_proxy = nullptr;
    Lyn::CustomEditBox* m_searchBox = nullptr;
    bool m_needRefreshOnShow = true;
    QSharedPointer<Lyn::FilterGroupListWidget> m_filterPopup;
    // One course object is listened to at a time.
    QMetaObject::Connection m_courseConnection;
    QString m_courseId;
};
