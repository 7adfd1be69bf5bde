#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QMovie;
class QPushButton;

namespace Lyn {

class MovieLabel;

// What a course list page shows in place of its course tree: loading, no courses, the network failed.
// One picture (still or animated), an optional line of text and, on the empty list of upcoming courses
// only, the button that starts a trial class. GUI thread only.
class TipPanel : public QFrame {
    Q_OBJECT

public:
    enum PanelType : int {
        PanelNone = 0,
        PanelLoading = 1,
        PanelNoClass = 2,
        PanelNoHistory = 3,
        PanelNoSearchResult = 4,
        PanelNetError = 5,
        PanelSearching = 6
    };

    explicit TipPanel(QWidget* parent);

    void setPanelType(Lyn::TipPanel::PanelType type);
    void SetText(const QString& text);
    void SetIcon(const QString& path);
    void SetTryDisabled(bool disabled);

    PanelType panelType() const { return m_type; }
    MovieLabel* iconLabel() const { return m_icon; }
    QLabel* textLabel() const { return m_text; }
    QPushButton* tryButton() const { return m_try; }
    QMovie* movie() const { return m_movie; }

signals:
    void signal_tryClicked();

private:
    MovieLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_try;
    PanelType m_type = PanelNone;
    QMovie* m_movie = nullptr;
};

}  // namespace Lyn
