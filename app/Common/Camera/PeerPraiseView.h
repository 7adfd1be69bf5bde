#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Lyn {

// The praise count laid over a student's tile. So far the count ("×N") and the calls the tile makes;
// the praise button and its animation come with the praise feature.
class PeerPraiseView : public QWidget {
    Q_OBJECT
public:
    PeerPraiseView(unsigned int uid, QWidget* parent);

    // Gives one praise (the local teacher's or admin's action).
    void praise();
    // The member has just been praised.
    void setPraised();
    void setPraiseCount(int count);

    unsigned int uid() const { return m_uid; }
    int praiseCount() const { return m_count; }
    int praisedCount() const { return m_praised; }
    QString countText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    unsigned int m_uid;
    int m_count = 0;
    int m_praised = 0;
    QPointer<QLabel> m_countLabel;
};

}  // namespace Lyn
