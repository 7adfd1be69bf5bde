/*
 * Connects the controls of a QML panel to Qt signals and pushes the sheet's state into it as
 * properties. Clicks and list choices leave as signals without changing anything here; the page
 * and phase shown change only when the owner calls the setters. Dragging is the one input handled
 * in place, by moving the widget within its parent.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMainView.h"

#include <QQuickItem>
#include <QVariantMap>

#include "Base/Locale.h"

namespace Lyn {

namespace {

// Finds a control by its objectName at any depth; null when the QML has no such object or failed
// to give a root.
QObject* qmlChild(QQuickItem* root, const char* name) {
    return root ? root->findChild<QObject*>(QLatin1String(name)) : nullptr;
}

}  // namespace

AnswerSheetMainView::AnswerSheetMainView(QWidget* parent)
    : QmlWidget(QStringLiteral("AnswerSheet/AnswerSheetMainView.qml"), parent) {
    QVariantMap texts;
    // The table holds each text once: the panel's default caption is the sheet's name, its list caption
    // the member list's.
    for (const char* key : {"IDS_ANSWER_SHEET_NAME_TIP", "IDS_ANSWER_SHEET_PANEL_PEEK", "IDS_ANSWER_SHEET_PANEL_CHECK",
                            "IDS_STUDENT_LIST"}) {
        texts.insert(QLatin1String(key), Locale::Text(key));
    }
    setQmlProperty(QStringLiteral("texts"), texts);
    QQuickItem* root = rootObject();
    // The signals are declared in QML, so they can only be connected by their text signature,
    // which must match the QML declaration. A control that is not found is skipped.
    if (QObject* drag = qmlChild(root, "drag")) connect(drag, SIGNAL(dragging(int, int)), this, SLOT(onDragging(int, int)));
    if (QObject* button = qmlChild(root, "closeButton")) connect(button, SIGNAL(clicked()), this, SIGNAL(closeButtonClicked()));
    if (QObject* button = qmlChild(root, "startButton")) connect(button, SIGNAL(clicked()), this, SIGNAL(startButtonClicked()));
    if (QObject* button = qmlChild(root, "checkButton")) connect(button, SIGNAL(clicked()), this, SIGNAL(checkButtonClicked()));
    if (QObject* button = qmlChild(root, "finishButton")) connect(button, SIGNAL(clicked()), this, SIGNAL(finishButtonClicked()));
    if (QObject* list = qmlChild(root, "userListView")) connect(list, SIGNAL(userChanged(int)), this, SIGNAL(userChanged(int)));
}

void AnswerSheetMainView::setPage(int page) { setQmlProperty(QStringLiteral("page"), page); }

void AnswerSheetMainView::setAction(ASAction action) { setQmlProperty(QStringLiteral("action"), static_cast<int>(action)); }

void AnswerSheetMainView::setUserList(const QList<ASUser>& users) {
    for (const ASUser& user : users) {
        invokeQmlMethod(QStringLiteral("insertUser"), {QVariant(user.nickName)}, QStringLiteral("userListModel"));
    }
}

// The arguments are offsets, not positions. In a parent 1000 wide, a panel 200 wide at x 790
// dragged by 20 would end at 1010, so x stays 790 while y may still move.
void AnswerSheetMainView::onDragging(int x, int y) {
    const QWidget* window = parentWidget();
    if (!window) return;
    QPoint target = pos();
    const int nx = target.x() + x;
    if (nx >= 0 && nx + width() <= window->width()) target.setX(nx);
    const int ny = target.y() + y;
    if (ny >= 0 && ny + height() <= window->height()) target.setY(ny);
    move(target);
}

}  // namespace Lyn
