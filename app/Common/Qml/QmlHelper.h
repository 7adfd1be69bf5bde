#pragma once

#include <QObject>

namespace Lyn {

// The object QML sees as the context property "helper": the rendering mode and native tooltips for
// buttons named "_tooltip_" (which emit tooltipAboutToShow / tooltipAboutToHide and carry "tooltip").
class QmlHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sw READ isSoftwareRendering NOTIFY softwareRenderingChanged)
public:
    explicit QmlHelper(QObject* parent = nullptr);

    // True when the program renders OpenGL in software (Qt::AA_UseSoftwareOpenGL).
    bool isSoftwareRendering() const;

signals:
    void softwareRenderingChanged();

public slots:
    // Shows the sending button's tooltip at its top-right corner.
    void onTooltipAboutToShow();
    void onTooltipAboutToHide();
};

}  // namespace Lyn
