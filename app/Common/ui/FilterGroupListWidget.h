#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include "Common/ui/RuvFilter.h"

class QListWidget;
class QPushButton;

namespace Lyn {

class FilterGroupListItemWidget;

// A frameless popup with a check box per value, an all-values row on top, Cancel and OK. OK hands
// back the popup's id and the ticked values; Cancel or a click outside closes it without a word.
class FilterGroupListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopupWidth = 128;
    static constexpr int kRowHeight = 26;
    // The value rows take at most this height; more values scroll. The all-values row comes on top.
    static constexpr int kMaxValueRowsHeight = 154;

    explicit FilterGroupListWidget(const QList<RuvFilter::Data>& items, QWidget* parent = nullptr);

    void addItem(RuvFilter::ItemType type, const RuvFilter::Data& data, bool atFront);
    bool isAllselected() const;
    void setId(const QVariant& id) { m_id = id; }
    QVariant getId() const { return m_id; }

    QListWidget* listWidget() const { return m_list; }
    // The row widget of a list row (row 0 is the all-values row), or null.
    FilterGroupListItemWidget* rowWidget(int row) const;

signals:
    void sigSelectFinished(QVariant id, QList<RuvFilter::Data> selected);

public slots:
    void onCheckedChanged(int type, bool checked);
    void on_btnCancel_clicked();
    void on_btnOK_clicked();

private:
    void setupForm();

    QVariant m_id;
    QListWidget* m_list = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnOK = nullptr;
};

}  // namespace Lyn
