#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Lyn {

// One small state icon of a tile: a fixed-size label whose object name picks its picture from the skin.
class PeerIconView : public QWidget {
public:
    PeerIconView(const QSize& size, QWidget* parent);

    void setName(const QString& name);
    // The same, re-polished so that the new name takes effect on a visible icon.
    void updateName(const QString& name);
    QString name() const;
    QLabel* label() const { return m_label; }

private:
    QPointer<QLabel> m_label;
};

}  // namespace Lyn
