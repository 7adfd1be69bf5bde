#pragma once

#include <QFrame>
#include <QHash>
#include <QVector>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"

class QHBoxLayout;
class QVBoxLayout;
class QLabel;

namespace Lyn {

// The student's result window: the own answers (left, with a right or wrong mark each) beside the
// right answers (right). Built with empty right answers it is the waiting view until setResult.
class AnswerResultWidget : public AnswerCardBaseWidget {
    Q_OBJECT
public:
    static constexpr int kPlaceholderRows = 5;

    AnswerResultWidget(const QVector<QString>& answers, QVector<QString> results, QWidget* parent);

    QWidget* createResultWidget(QVector<QString> results);
    QWidget* createAnswerWidget(const QVector<QString>& answers, QVector<QString> results);
    QHBoxLayout* createAnswerLayout(int index, const QString& text, bool withIcon);
    void setAllResultIcon(const QVector<QString>& answers, QVector<QString> results);
    void setResult(const QVector<QString>& results);
    void redoLeftWidget(const QVector<QString>& answers, QVector<QString> results);
    void redoRightWidget(QVector<QString> results);
    void setText(const QString& text);

    const QHash<int, QLabel*>& icons() const { return m_icons; }
    QWidget* leftWidget() const { return m_left; }
    QWidget* rightWidget() const { return m_right; }
    QLabel* caption() const { return m_caption; }

private:
    QFrame* makePanel(const char* headingId, QVBoxLayout** box);

    QHash<int, QLabel*> m_icons;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QHBoxLayout* m_panels = nullptr;
    QVector<QString> m_myAnswers;
    QLabel* m_caption = nullptr;
};

}  // namespace Lyn
