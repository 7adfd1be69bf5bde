import QtQuick 2.12

// The screenshot box: with the class window shown, or hidden first.
BoxView {
    id: root

    signal screenshotShowWindowButtonClicked()
    signal screenshotHideWindowButtonClicked()

    Column {
        spacing: 4

        BoxMenuItem {
            objectName: "showWindowItem"
            caption: "截图"
            $board: root.$boardColor
            onClicked: root.screenshotShowWindowButtonClicked()
        }
        BoxMenuItem {
            objectName: "hideWindowItem"
            caption: "隐藏窗口截图"
            $board: root.$boardColor
            onClicked: root.screenshotHideWindowButtonClicked()
        }
    }
}
