#pragma once

#include <QMap>
#include <QWidget>

#include "Common/ui/PUClickeWidget.h"

class PUISpeedButton;

// The dark strip of playback speeds the player overlay opens along its bottom: 1.0, 1.25 and 1.5 are
// offered (0.75 and 2.0 exist but stay hidden). A choice closes the strip and is reported as text.
class PMMSpeedWidget : public QWidget {
    Q_OBJECT
public:
    explicit PMMSpeedWidget(QWidget* parent = nullptr);

    // The choices by id (75 to 79).
    const QMap<int, PUISpeedButton*>& buttons() const { return m_buttons; }

signals:
    void sigSpeedChanged(QString speed);

public slots:
    void onClicked(PUClickeWidget::ID id);

private:
    QMap<int, PUISpeedButton*> m_buttons;
};
