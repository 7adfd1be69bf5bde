/*
 * Declares a fixed-size row that is filled from a BleItemData and later changed in place through
 * its two setters.
 */
#pragma once

#include <QFrame>

#include "Common/Device/BleItemData.h"

class QLabel;

namespace Lyn {

class MovieLabel;

// One row of the pen list: the pen's name, a connecting animation and a connected mark.
class BlePenItem : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 127;
    // The pen list multiplies the height of its first row by the number of rows, so all rows have
    // to share it.
    static constexpr int kHeight = 26;

    BlePenItem(const BleItemData& pen, QWidget* parent);

    void SetPenName(const QString& name);
    void SetPenState(BlePenState state);

    QLabel* nameLabel() const { return m_name; }
    MovieLabel* connectingAnimation() const { return m_connecting; }
    QLabel* connectedMark() const { return m_connected; }

signals:
    // Carries no index; the receiver has to know which row sent it.
    void signal_itemClick();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBackground(const char* colour);

    QLabel* m_name = nullptr;
    MovieLabel* m_connecting = nullptr;
    QLabel* m_connected = nullptr;
};

}  // namespace Lyn
