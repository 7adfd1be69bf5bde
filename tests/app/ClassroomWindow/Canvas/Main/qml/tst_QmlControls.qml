import QtQuick 2.12
import QtTest 1.2
import Qml.Controls 1.0

Item {
    id: scene
    width: 300
    height: 200

    UIButton {
        id: button
        x: 10
        y: 10
        width: 40
        height: 40
        defaultSource: "qrc:/test/default.png"
        hoveredSource: "qrc:/test/hovered.png"
        pressedSource: "qrc:/test/pressed.png"
        disabledSource: "qrc:/test/disabled.png"
    }

    UIToolButton {
        id: tool
        x: 100
        y: 10
        defaultSource: "qrc:/test/icon.png"
        defaultBgColor: "#112233"
        defaultTextColor: "#778899"
        btn_id: 5
        text: "tool"
    }

    SignalSpy { id: clicks; target: button; signalName: "clicked" }
    SignalSpy { id: toolClicks; target: tool; signalName: "buttonClicked" }

    function child(parentItem, name) {
        for (var i = 0; i < parentItem.children.length; ++i) {
            var c = parentItem.children[i]
            if (c.objectName === name) return c
            var found = child(c, name)
            if (found) return found
        }
        return null
    }

    function overlay() {
        for (var i = 0; i < button.children.length; ++i) {
            if (button.children[i].source !== undefined) return button.children[i]
        }
        return null
    }

    function mouseArea(item) {
        for (var i = 0; i < item.children.length; ++i) {
            if (item.children[i].hoverEnabled !== undefined) return item.children[i]
        }
        return null
    }

    TestCase {
        name: "UIButton"
        when: windowShown

        function cleanup() {
            button.forcePressed = false
            button.disabled = false
            mouseMove(scene, 250, 190)
            clicks.clear()
        }

        function test_forcePressedShowsThePressedPictureWithoutHover() {
            button.forcePressed = true
            compare(button.source.toString(), "qrc:/test/pressed.png")
            mouseMove(button, 20, 20)
            compare(button.hovered, true)
            compare(button.source.toString(), "qrc:/test/pressed.png")
            compare(overlay().visible, false)
            mouseMove(scene, 250, 190)
            compare(button.source.toString(), "qrc:/test/pressed.png")
        }

        function test_hoverFadesTheHoveredPictureIn() {
            mouseMove(button, 20, 20)
            compare(overlay().visible, true)
            tryCompare(overlay(), "opacity", 1)
            compare(overlay().source.toString(), "qrc:/test/hovered.png")
            compare(button.source.toString(), "qrc:/test/default.png")
        }

        function test_disabledShowsItsPictureArrowCursorAndStaysSilent() {
            button.disabled = true
            compare(button.source.toString(), "qrc:/test/disabled.png")
            compare(mouseArea(button).cursorShape, Qt.ArrowCursor)
            mouseClick(button, 20, 20)
            compare(clicks.count, 0)
            button.disabled = false
            compare(mouseArea(button).cursorShape, Qt.PointingHandCursor)
            mouseClick(button, 20, 20)
            compare(clicks.count, 1)
        }
    }

    TestCase {
        name: "UIToolButton"
        when: windowShown

        function test_defaultColoursHoldInEveryState() {
            var background = child(tool, "background")
            var caption = child(tool, "caption")
            var icon = child(tool, "icon")
            var states = ["default", "hovered", "pressed"]
            for (var i = 0; i < states.length; ++i) {
                if (states[i] === "hovered") mouseMove(tool, 30, 30)
                if (states[i] === "pressed") mousePress(tool, 30, 30)
                verify(Qt.colorEqual(background.gradient.stops[0].color, "#112233"), states[i])
                verify(Qt.colorEqual(background.gradient.stops[1].color, "#112233"), states[i])
                verify(Qt.colorEqual(caption.color, "#778899"), states[i])
                compare(icon.source.toString(), "qrc:/test/icon.png", states[i])
            }
            mouseRelease(tool, 30, 30)
            compare(toolClicks.count, 1)
            compare(toolClicks.signalArguments[0][0], 5)
            compare(tool.width, 60)
            compare(tool.height, 60)
        }
    }
}
