#pragma once

#include <QWidget>

#include "Common/ui/PUBaseDialog.h"

// A widget painted by the skin mix-in, with hover tracking; the default-paint switch gives the plain
// widget painting (style sheets) instead.
class PUWidget : public QWidget, public PUBaseDialog {
    Q_OBJECT
public:
    explicit PUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setUseDefaultPaint(bool use);
    bool isUseDefaultPaint() const { return m_useDefaultPaint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_useDefaultPaint = false;
};
