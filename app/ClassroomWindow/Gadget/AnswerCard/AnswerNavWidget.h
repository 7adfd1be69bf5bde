#pragma once

#include <QFrame>
#include <QList>
#include <QMap>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Lyn {

class RoundCornerMark;

// The question strip at the top of the answer-card windows: a centred caption (text mode) or one button
// per question with a red mark on each question still lacking an answer and a close button over the
// last question that removes it (button mode).
class AnswerNavWidget : public QFrame {
    Q_OBJECT
public:
    enum Status : int { Text = 0, Buttons = 1 };
    static constexpr int kHeight = 62;
    static constexpr int kMarkSize = 8;

    explicit AnswerNavWidget(QWidget* parent = nullptr);

    void setText(int number, int count);
    void transStatusTo(Status status);
    void addOneNavBtn(int index);
    QPushButton* creatNewNavBtn(int index);
    void setCheckedBtn(int index);
    void setCloseBtnEnabled(bool enabled) { m_closeBtnEnabled = enabled; }
    void onCommitableChanged(int index, bool committable);
    void removeCornerMark(int index);
    void createCornerMark(int index);
    void showCornerMark();
    void removeBtn();
    void showCloseBtn();
    void clearWidgets();

    Status status() const { return m_status; }
    QLabel* label() const { return m_label; }
    QPushButton* closeButton() const { return m_closeBtn; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    const QMap<int, RoundCornerMark*>& cornerMarks() const { return m_marks; }

signals:
    void navTo(int number);
    void oneBtnRemoved();

public slots:
    void removeOneNavBtn();
    void onNavBtnClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_closeBtn = nullptr;
    QList<QPushButton*> m_buttons;
    QButtonGroup* m_group = nullptr;
    Status m_status = Text;
    QMap<int, RoundCornerMark*> m_marks;
    bool m_closeBtnEnabled = true;

private:
    bool closeOffered() const { return m_status == Buttons && m_buttons.size() >= 2; }
};

}  // namespace Lyn
