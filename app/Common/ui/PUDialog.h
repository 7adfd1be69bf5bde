#pragma once

#include <QDialog>

#include "Common/ui/PUBaseDialog.h"

// A frameless, translucent dialog painted by the skin mix-in.
class PUDialog : public QDialog, public PUBaseDialog {
    Q_OBJECT
public:
    explicit PUDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void paintEvent(QPaintEvent* event) override;
};
