// Qt Quick Test entry of the shared QML controls: the test files import "Qml.Controls" from the
// program's resources, as the class window's QML views do.
#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

class QmlControlsSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral(":/Qml/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(qml_controls, QmlControlsSetup)

#include "QmlControlsTestMain.moc"
