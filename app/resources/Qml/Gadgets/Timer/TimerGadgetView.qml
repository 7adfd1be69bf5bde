import QtQuick 2.12
import UI.Controls 1.0
import Lyn.TimerGadget 1.0
import ".."

// The timer window: the clock face and, for the teacher under the pointer, the start and restart buttons.
GadgetView {
    id: root

    Column {
        id: main
        objectName: "main"
        spacing: -5

        // The value restart returns to.
        property int $clockTime: 0
        property int $clockStatus: TimerGadget.Default

        function setClockStatus(status) {
            $clockStatus = status
            if (status === TimerGadget.Finished)
                box.indicator.flash()
        }

        TimerBox {
            id: box
            objectName: "box"
            editable: root.$owner && main.$clockStatus === TimerGadget.Default
            onCountDownStarted: {
                if (root.$owner)
                    main.$clockTime = box.currentTime
                box.indicator.reset()
                main.$clockStatus = TimerGadget.Running
            }
            onCountDownFinished: {
                box.indicator.flash()
                main.$clockStatus = TimerGadget.Finished
            }
        }

        TimerFunctionButton {
            id: buttons
            objectName: "buttons"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.$owner
            opacity: root.$hovered ? 1 : 0
            valid: box.valid
            status: main.$clockStatus
            onRestartButtonClicked: {
                box.setValue(main.$clockTime)
                box.indicator.reset()
                main.$clockStatus = TimerGadget.Default
            }
        }
    }
}
