#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWidget>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "Common/Qml/QmlHelper.h"

namespace Lyn {

// A Quick view that loads its QML from the program's resources by a short name, logs the load time
// and every QML warning, gives QML the "helper" object and wires the tooltip buttons. Derived views
// reach QML items by object name; RootObject stands for the root item.
template <typename BaseView = QQuickWidget, typename Parent = QWidget>
class QmlView : public BaseView {
public:
    inline static const QString RootObject = QStringLiteral("RootObject");
    // Resource folder of every QML file and module of the program.
    inline static const QString kQmlImportPath = QStringLiteral(":/Qml/");
    inline static const QString kQmlSourcePrefix = QStringLiteral("qrc:///Qml/");
    // Object name of the QML buttons that ask for a native tooltip.
    inline static const QString kTooltipObjectName = QStringLiteral("_tooltip_");
    // QMetaObject::invokeMethod takes at most this many arguments.
    static constexpr int kMaxInvokeArguments = 10;

    explicit QmlView(Parent* parent = nullptr) : BaseView(parent), helper(new QmlHelper(this)) {
        QQmlEngine* engine = this->engine();
        if (!engine) return;
        engine->addImportPath(kQmlImportPath);
        if (QQmlContext* context = engine->rootContext()) {
            context->setContextProperty(QStringLiteral("helper"), helper);
        }
        QObject::connect(engine, &QQmlEngine::warnings, this,
                         [this](const QList<QQmlError>& warnings) { logWarnings(warnings); });
    }

    // Loads "qrc:///Qml/" + name (synchronously: resources need no network) and wires its tooltip buttons.
    void setSource(const QString& name) {
        QElapsedTimer stopwatch;
        stopwatch.start();
        BaseView::setSource(QUrl(kQmlSourcePrefix + name));
        qInfo("[Qml] Loading '%s': %lldms", qUtf8Printable(sourceFileName()),
              static_cast<long long>(stopwatch.elapsed()));
        // A file that does not compile reports through the view, not through the engine's warnings.
        if (this->status() == QQuickWidget::Error) logWarnings(this->errors());
        QQuickItem* root = this->rootObject();
        if (!root) return;
        const QList<QObject*> buttons = root->findChildren<QObject*>(kTooltipObjectName);
        for (QObject* button : buttons) {
            QObject::connect(button, SIGNAL(tooltipAboutToShow()), helper, SLOT(onTooltipAboutToShow()));
            QObject::connect(button, SIGNAL(tooltipAboutToHide()), helper, SLOT(onTooltipAboutToHide()));
        }
    }

    void setQmlProperty(const QString& property, const QVariant& value, const QString& objectName = RootObject) {
        if (QObject* target = qmlTarget(objectName)) QQmlProperty::write(target, property, value);
    }

    QVariant qmlProperty(const QString& objectName, const QString& property) const {
        QObject* target = qmlTarget(objectName);
        return target ? QQmlProperty::read(target, property) : QVariant();
    }

    // Calls a QML function; arguments beyond kMaxInvokeArguments are dropped.
    void invokeQmlMethod(const QString& method, const QVariantList& arguments = QVariantList(),
                         const QString& objectName = RootObject) {
        QObject* target = qmlTarget(objectName);
        if (!target) return;
        QGenericArgument args[kMaxInvokeArguments];
        const int count = qMin(arguments.size(), kMaxInvokeArguments);
        for (int i = 0; i < count; ++i) args[i] = Q_ARG(QVariant, arguments.at(i));
        const QByteArray name = method.toUtf8();
        QMetaObject::invokeMethod(target, name.constData(), Qt::AutoConnection, args[0], args[1], args[2],
                                  args[3], args[4], args[5], args[6], args[7], args[8], args[9]);
    }

protected:
    QmlHelper* helper;

private:
    QString sourceFileName() const { return this->source().fileName(); }

    void logWarnings(const QList<QQmlError>& warnings) const {
        for (const QQmlError& warning : warnings) {
            qInfo("[Qml] Warning '%s': %s", qUtf8Printable(sourceFileName()), qUtf8Printable(warning.toString()));
        }
    }

    QObject* qmlTarget(const QString& objectName) const {
        QQuickItem* root = this->rootObject();
        if (!root) return nullptr;
        if (objectName == RootObject) return root;
        return root->findChild<QObject*>(objectName);
    }
};

}  // namespace Lyn
