#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/SkinStyleSheet.h"

namespace UiTest {

// The program's start-up state of the UI kit: string table, skin 1 and the joined style sheets.
inline void setUpProgramSkin() {
    static bool done = false;
    if (done) return;
    done = true;
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    RORirode::init();
    RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
    Lyn::SkinStyleSheet::apply(*qApp);
}

// Sends one mouse event at a local position; the global position follows from the widget's geometry.
inline bool sendMouse(QWidget* widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

inline bool press(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton) {
    return sendMouse(w, QEvent::MouseButtonPress, p, b, b);
}
inline bool moveHeld(QWidget* w, const QPoint& p, Qt::MouseButtons held = Qt::LeftButton) {
    return sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
}
inline bool release(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton) {
    return sendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}

// Types text the way an input method commits it: one key event carrying the whole text (QTest's key
// clicks know ASCII only).
inline void typeText(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

}  // namespace UiTest
