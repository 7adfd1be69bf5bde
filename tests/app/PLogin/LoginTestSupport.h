#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "Common/ui/ToastWidget.h"
#include "UiTestSupport.h"

namespace LoginTest {

// The program's start-up state of the login window: string table, skin 1, the joined style sheets.
inline void setUpLoginSkin() { UiTest::setUpProgramSkin(); }

inline QString localeText(const char* key) {
    return Lyn::Locale::GetInstance().GetStringFromID(QString::fromLatin1(key));
}

// Types the characters one key at a time, as a keyboard does.
inline void typeKeys(QLineEdit* edit, const QString& keys) { QTest::keyClicks(edit, keys); }

// Pastes text with the paste shortcut, through the clipboard.
inline void paste(QLineEdit* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The texts of the toasts shown over widget (and its children) that are still alive.
inline QStringList toastTexts(QWidget* widget) {
    QStringList out;
    for (Lyn::ToastWidget* toast : widget->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
    return out;
}

}  // namespace LoginTest
