#pragma once

#include <QFrame>
#include <QPointer>
#include <utility>

#include "ClassroomWindow/Gadget/PK/PKGroupTableView.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace Lyn {

class PKKVPackage;
class PKMainWidget;
class PKMetaSyncCmd;
struct PKUserInfo;

// The contest's score bar: the two team buttons (each opens its member table), the two scores and the
// two-coloured bar whose parts share the width in proportion to the scores.
class PKProgressWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;
    static constexpr int kBarMs = 300;

    explicit PKProgressWidget(PKMainWidget* parent);
    ~PKProgressWidget() override;

    // The red and blue parts' widths in a bar `barWidth` wide for these scores.
    static std::pair<int, int> partWidths(int barWidth, int red, int blue);

    void addUserInfo(const Lyn::PKKVPackage& package);
    void udpateUserPraise(Lyn::PKUserInfo info);
    void updateUI(const Lyn::PKMetaSyncCmd& cmd);
    void updateTeamMessage(int group);
    void setRedTeamScore(int score);
    void setBlueTeamScore(int score);
    void resizeProgress();

    PKGroupTableView* table(int group) const { return group ? m_blueTable : m_redTable; }
    QPushButton* teamButton(int group) const { return group ? m_blueButton : m_redButton; }
    QLabel* arrow(int group) const { return group ? m_blueArrow : m_redArrow; }
    QLabel* scoreLabel(int group) const { return group ? m_blueScore : m_redScore; }
    QFrame* part(int group) const { return group ? m_bluePart : m_redPart; }
    // The widths the parts are heading for.
    std::pair<int, int> targetWidths() const { return m_targets; }

public slots:
    void onUserTableButtonClicked(int group);

signals:
    void clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_redPart = nullptr;
    QFrame* m_bluePart = nullptr;
    QPushButton* m_redButton = nullptr;
    QPushButton* m_blueButton = nullptr;
    QPropertyAnimation* m_redAnimation = nullptr;
    QPropertyAnimation* m_blueAnimation = nullptr;
    QLabel* m_redScore = nullptr;
    QLabel* m_blueScore = nullptr;
    QPointer<PKGroupTableView> m_redTable;
    QPointer<PKGroupTableView> m_blueTable;
    int m_redValue = 0;
    int m_blueValue = 0;
    QLabel* m_redArrow = nullptr;
    QLabel* m_blueArrow = nullptr;
    QLabel* m_redIcon = nullptr;
    QLabel* m_blueIcon = nullptr;
    std::pair<int, int> m_targets;
};

}  // namespace Lyn
