#pragma once

#include <QProgressBar>

// A progress bar painted as a rounded track with a gradient fill and no text.
class PProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit PProgressBar(QWidget* parent = nullptr);

    // Width of the fill for the current value and range: 0 for an empty range or a value at or below the
    // minimum, the whole width at or above the maximum.
    int fillWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
