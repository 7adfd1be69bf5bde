#pragma once

#include <QList>
#include <QString>
#include <QTableView>

#include "parlo/UserInfo.h"

class QLabel;

namespace Lyn {

class PraiseRankingDownloadSequence;
class PraiseRankingSortProxy;
class PraiseRankingTableDelegate;
class PraiseRankingTableModel;

// The ranking's table: medal, group, nick name and count, highest count first, and an empty state
// while nobody was praised. It owns the rows' model and the avatar downloads; the ranking of the open
// class is loaded once when the table is built. GUI thread only.
class PraiseRankingTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kEmptyIconTop = 138;
    static constexpr int kEmptyTextTop = 300;

    explicit PraiseRankingTableView(QWidget* parent = nullptr);

    PraiseRankingTableModel* rankingModel() const { return m_model; }
    PraiseRankingSortProxy* proxy() const { return m_proxy; }
    PraiseRankingDownloadSequence* downloadSequence() const { return m_downloadSequence; }
    QLabel* emptyIcon() const { return m_emptyIcon; }
    QLabel* emptyText() const { return m_emptyText; }

public slots:
    void onModelReset();
    void onModelDataChanged();
    void onUserAdded(const QList<QString>& avatarUrl);
    void OnLocalUserAdded(const Parlo::UserInfo& user_info);

protected:
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void maybeShowEmptyStateLaebl(int count);
    void updateGroupColumn();

    PraiseRankingTableModel* m_model = nullptr;
    PraiseRankingTableDelegate* m_delegate = nullptr;
    PraiseRankingDownloadSequence* m_downloadSequence = nullptr;
    PraiseRankingSortProxy* m_proxy = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
};

}  // namespace Lyn
