#pragma once

#include <QString>

#include "Common/ui/PUClickeWidget.h"

class QLabel;

// One choice of the playback speed panel: the speed as "<text>X" over a bar that marks the chosen one.
// Clicks come through PUClickeWidget's sigClicked with the id the panel gave it.
class PUISpeedButton : public PUClickeWidget {
    Q_OBJECT
public:
    explicit PUISpeedButton(QWidget* parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setSpeed(float speed);
    void setSpeed(const QString& speed);
    QString getSpeedStr() const { return m_speedText; }
    float getSpeed() const { return m_speed; }
    QLabel* speedLabel() const { return m_speedLabel; }
    QLabel* selectionBar() const { return m_selected; }

private:
    float m_speed = 1.0f;
    QString m_speedText;
    bool m_checked = false;
    QLabel* m_speedLabel = nullptr;
    QLabel* m_selected = nullptr;
};
