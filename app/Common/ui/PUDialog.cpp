/*
 * Joins QDialog to the skin mix-in: the constructor registers the dialog through setWidget, and
 * paintEvent leaves the drawing to doPaintEvent.
 */
#include "Common/ui/PUDialog.h"

PUDialog::PUDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    // Added to the caller's flags, not put in their place.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWidget(this);
}

void PUDialog::paintEvent(QPaintEvent* event) { doPaintEvent(event); }
