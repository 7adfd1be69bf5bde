import QtQuick 2.12
import UI.Controls 1.0 as Base

// The basic control of the class tools' module, under this module's name for the toolbar boxes.
Base.UIMouseArea {
}
