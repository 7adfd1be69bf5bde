/*
 * Holds the look and the mouse state that PUWidget and PUDialog inherit beside their Qt base
 * class. The host passes itself to setWidget in its constructor and forwards its paint events to
 * doPaintEvent; PUWidget also forwards enter and leave to doEnterLeaveEvent. Nothing here is a Qt
 * event handler, so a new host class has to do the same forwarding.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "Common/ui/PUDefines.h"
#include "Common/ui/PUStatusImageObject.h"

class QPainter;
class QPaintEvent;

// The painting mix-in of the skinned widgets: a background colour or a picture per status, a corner
// radius, an optional border and an optional pointing-hand cursor under the mouse.
class PUBaseDialog {
public:
    PUBaseDialog();
    virtual ~PUBaseDialog();
    PUBaseDialog(const PUBaseDialog&) = delete;
    PUBaseDialog& operator=(const PUBaseDialog&) = delete;

    // Virtual because PUClickeWidget overrides it to add the pressed state.
    virtual PUDefines::Status status() const;

    void setWidget(QWidget* widget);
    void setBackgroundColor(const QColor& color);
    void setBackgroundImage(const QString& path);
    void setBackgroundImage(const PUDefines::StatusInfo& info);
    void setBorderRadius(int radius);
    void setBorderInfo(const PUDefines::BorderInfo& info);
    virtual PUDefines::BorderInfo borderInfo() const;
    void setOpenPointingHandCursor(bool open);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHover() const { return m_hover; }
    QColor backgroundColor() const { return m_backgroundColor; }

    void doPaintEvent(QPaintEvent* event);
    void doEnterLeaveEvent(bool entered);

protected:
    virtual void doPaintEventBefore(QPainter* painter);
    virtual void doPaintEventAfter(QPainter* painter);
    virtual QBrush brush(const QRect& rect);

    bool m_selected = false;
    bool m_hover = false;
    bool m_pointingHandCursor = false;
    // Does not own the widget, and turns null by itself when the widget is destroyed.
    QPointer<QWidget> m_widget;
    // Has no default constructor, so the constructor of this class must initialise it explicitly.
    PUStatusImageObject m_backgroundImages;
    PUDefines::BorderInfo m_border;
    QColor m_backgroundColor;
};
