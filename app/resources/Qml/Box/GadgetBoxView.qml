import QtQuick 2.12
import Qml.Controls 1.0

// The toolbox box: class tools, screen sharing, board files and the praise ranking. Hidden items leave
// no gap.
BoxView {
    id: root

    property bool diceBtnVisible: false
    property bool raceBtnVisible: false
    property bool clockBtnVisible: false
    property bool answerCardBtnVisible: false
    property bool answerSheetBtnVisible: false
    property bool screenShareBtnVisible: false
    property bool praiseListButtonVisible: false

    signal diceButtonClicked()
    signal raceButtonClicked()
    signal clockButtonClicked()
    signal answerCardButtonClicked()
    signal answerSheetButtonClicked()
    signal screenShareButtonClicked()
    signal loadButtonClicked()
    signal saveButtonClicked()
    signal praiseListButtonClicked()

    readonly property string skin: black ? "Black" : "White"

    function itemVisible(type) {
        switch (type) {
        case 0: return answerCardBtnVisible
        case 1: return clockBtnVisible
        case 2: return answerSheetBtnVisible
        case 3: return diceBtnVisible
        case 4: return raceBtnVisible
        case 5: return screenShareBtnVisible
        case 6: return $saveDataEnable
        case 7: return $saveDataEnable
        case 8: return praiseListButtonVisible
        }
        return false
    }

    function itemClicked(type) {
        console.log("btn_id=" + type)
        switch (type) {
        case 0: answerCardButtonClicked(); break
        case 1: clockButtonClicked(); break
        case 2: answerSheetButtonClicked(); break
        case 3: diceButtonClicked(); break
        case 4: raceButtonClicked(); break
        case 5: screenShareButtonClicked(); break
        case 6: loadButtonClicked(); break
        case 7: saveButtonClicked(); break
        case 8: praiseListButtonClicked(); break
        }
    }

    Grid {
        columns: 3
        spacing: 7

        Repeater {
            model: [[0, "答题卡", "AnswerCard"], [1, "计时器", "Clock"], [2, "答题纸", "AnswerSheet"],
                    [3, "掷骰子", "Dice"], [4, "抢答器", "Race"], [5, "屏幕共享", "ScreenShare"],
                    [6, "加载板书", "BlackBoardImport"], [7, "保存板书", "BlackBoardExport"],
                    [8, "点赞排行", "PraiseList"]]
            UIToolButton {
                readonly property string base: "qrc:/Svg/" + root.skin + "/ToolButton/" + modelData[2]
                objectName: "item" + modelData[0]
                visible: root.itemVisible(modelData[0])
                btn_id: modelData[0]
                text: modelData[1]
                defaultSource: base + "Button.svg"
                hoveredSource: base + "ButtonHovered.svg"
                pressedSource: base + "ButtonPressed.svg"
                hoveredBgColor: root.black ? "#3E3E3E" : "#F0F0F0"
                pressedBgColor: "#FF8000"
                pressedBgColor2: "#FF5E00"
                defaultTextColor: root.black ? "#FFFFFF" : "#333333"
                pressedTextColor: "#FFFFFF"
                onButtonClicked: root.itemClicked(btn_id)
            }
        }
    }
}
