/*
 * Sets up what the whole program shares before any window exists: QML types, style, tooltip
 * effects and the web engine's environment. Afterwards it works as a filter on event delivery.
 * notify sees events on their way to their receivers and takes out gestures and the context menus
 * of line edits, while event handles what is addressed to the application itself, such as pen
 * proximity.
 */
#include "Common/CustomQApplication.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <iterator>
#include <memory>

#include <unistd.h>

#include "Base/Locale.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/CustomProxyStyle.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace {

// The style sheets address the reduced line-edit menu by this object name.
const char* const kLineEditMenuName = "CustomLineEdit_menu";

// Entries of the standard line-edit menu that stay, matched in their untranslated texts, with the
// string-table key of their new label. Every other entry (undo, redo, delete, separators) goes.
struct MenuEntry {
    const char* keyword;
    const char* textId;
};
constexpr MenuEntry kMenuEntries[] = {
    {"Cu&t", "IDS_CUT"},
    {"Copy", "IDS_COPY"},
    {"Paste", "IDS_PASTE"},
    {"Select All", "IDS_SELECT_ALL"},
};

// The web engine's sandbox cannot start for root; it is switched off only then.
void prepareWebEngineSandbox() {
    // A value already in the environment wins, even an empty one, since only its presence is
    // tested.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

}  // namespace

namespace Lyn {

CustomQApplication::CustomQApplication(int& argc, char** argv) : QApplication(argc, argv) {
    m_isTabletEntered = false;
    registerClassroomQmlTypes();
    // The application takes ownership of the style.
    setStyle(new CustomProxyStyle());
    // With fading and animation off a tooltip appears at once when the style's short delay is
    // over.
    setEffectEnabled(Qt::UI_FadeTooltip, false);
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
    // Has to run before the web engine starts, because the engine reads the variable at its start.
    prepareWebEngineSandbox();
}

CustomQApplication::~CustomQApplication() = default;

bool CustomQApplication::event(QEvent* e) {
    // Qt sends proximity events to the application object and not to a widget, so this is the
    // place to catch them.
    if (e->type() == QEvent::TabletEnterProximity || e->type() == QEvent::TabletLeaveProximity) {
        m_isTabletEntered = e->type() == QEvent::TabletEnterProximity;
        RUV_LOG_INFO(QStringLiteral("m_isTabletEntered=%1").arg(RuvDebugString(m_isTabletEntered)));
        return true;
    }
    return QApplication::event(e);
}

// Returning true here ends the delivery: neither the receiver nor any event filter sees the event,
// as QApplication::notify is what runs the filters.
bool CustomQApplication::notify(QObject* receiver, QEvent* e) {
    switch (e->type()) {
        case QEvent::ContextMenu: {
            auto* lineEdit = qobject_cast<QLineEdit*>(receiver);
            auto* menuEvent = dynamic_cast<QContextMenuEvent*>(e);
            // Disabled line edits and those with NoContextMenu keep Qt's usual handling. Every
            // other policy gets the reduced menu, Qt::CustomContextMenu included, so
            // customContextMenuRequested is not emitted for them.
            if (lineEdit && menuEvent && lineEdit->isEnabled() &&
                lineEdit->contextMenuPolicy() != Qt::NoContextMenu) {
                createCustomContextMenu(lineEdit, menuEvent);
                return true;
            }
            break;
        }
        case QEvent::NativeGesture:
        case QEvent::Gesture:
            return true;
        default:
            break;
    }
    return QApplication::notify(receiver, e);
}

void CustomQApplication::createCustomContextMenu(QLineEdit* lineEdit, const QContextMenuEvent* event) {
    const Locale& locale = Locale::GetInstance();
    QString labels[std::size(kMenuEntries)];
    for (size_t i = 0; i < std::size(kMenuEntries); ++i) {
        labels[i] = locale.GetStringFromID(QString::fromLatin1(kMenuEntries[i].textId));
    }

    // createStandardContextMenu leaves the menu to its caller. exec below blocks until the menu
    // closes, so the pointer can delete it on return.
    std::unique_ptr<QMenu> menu(lineEdit->createStandardContextMenu());
    menu->setObjectName(QString::fromLatin1(kLineEditMenuName));
    menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);

    // A copy of the list, so that removing actions from the menu does not disturb the loop.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        int matched = -1;
        if (!action->isSeparator()) {
            for (size_t i = 0; i < std::size(kMenuEntries); ++i) {
                // A part of the text is enough, since Qt may add a mnemonic mark and a shortcut:
                // "&Copy" followed by a tab and "Ctrl+C" contains "Copy" and gets the label of
                // IDS_COPY. A mark inside the word has to be in the keyword, as in "Cu&t".
                if (action->text().contains(QString::fromLatin1(kMenuEntries[i].keyword), Qt::CaseSensitive)) {
                    matched = static_cast<int>(i);
                    break;
                }
            }
        }
        if (matched < 0) {
            menu->removeAction(action);
        } else {
            // Replaces the whole text, shortcut hint included. The action keeps its connections,
            // so it still acts on the line edit.
            action->setText(labels[matched]);
        }
    }
    menu->exec(event->globalPos());
}

}  // namespace Lyn
