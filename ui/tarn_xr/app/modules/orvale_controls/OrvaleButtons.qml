pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The engine's controls in the set-up panels: the set-up tools while the engine is not
// connected; once it is, recenter, sync, zoom out, enter, calibrate and glasses settings with the
// hold-to-move pad and the keyboard tile.
Item {
    id: buttons
    objectName: "orvaleButtons"
    // Of "addDesktop", "pickTarget", "removeAll", "imuFilter".
    property var buttonTypes: []
    property bool hideGlassesSettings: false

    implicitHeight: controls.connected ? connectedRow.implicitHeight : toolCard.implicitHeight

    OrvaleControlsState { id: controls }

    Flow {
        id: toolCard
        objectName: "toolButtons"
        width: parent.width
        visible: !controls.connected
        spacing: 8
        OrvaleButton {
            objectName: "addDesktopButton"
            visible: buttons.buttonTypes.includes("addDesktop")
            glyph: "\u2795"
            text: qsTrId("arAddDesktop")
            onClicked: controls.addDesktop()
        }
        RemoveAllButton {
            visible: buttons.buttonTypes.includes("removeAll")
            count: controls.virtualDisplayCount
            onClicked: controls.removeAll()
        }
        OrvaleButton {
            objectName: "headTrackingButton"
            glyph: "\u25CE"
            text: qsTrId("imuHeadTrackingTitle")
            onClicked: Router.push("ImuFilterSelectionView")
        }
        OrvaleButton {
            objectName: "immersiveButton"
            glyph: "\uD83C\uDF04"
            text: qsTrId("environmentImmersive")
            onClicked: Router.push("ManageEnvironment")
        }
        OrvaleButton {
            objectName: "hotkeysButton"
            glyph: "\u2328"
            text: qsTrId("hotkeyHotkeys")
            onClicked: Router.push("ManageHotkey")
        }
    }

    RowLayout {
        id: connectedRow
        width: parent.width
        visible: controls.connected
        spacing: 16
        Flow {
            Layout.fillWidth: true
            spacing: 8
            OrvaleButton {
                objectName: "recenterButton"
                glyph: "\u2316"
                text: qsTrId("arRecenter")
                onClicked: controls.recenter()
            }
            OrvaleButton {
                objectName: "syncDisplaysButton"
                glyph: "\u21C4"
                text: qsTrId("arSyncDisplays")
                onClicked: controls.syncDisplays()
            }
            OrvaleButton {
                objectName: "zoomOutButton"
                glyph: "\u2296"
                text: qsTrId("arZoomOut")
                onClicked: controls.zoomOut()
            }
            OrvaleButton {
                objectName: "enterOrvaleButton"
                glyph: "\u2197"
                text: qsTrId("arEnterOrvale")
                onClicked: controls.enterOrvale()
            }
            OrvaleButton {
                objectName: "calibrateButton"
                glyph: "\u25C9"
                text: qsTrId("arCalibrate")
                onClicked: controls.calibrate()
            }
            OrvaleButton {
                objectName: "glassesSettingsButton"
                visible: !buttons.hideGlassesSettings
                glyph: "\uD83D\uDC53"
                text: qsTrId("dashboardGlassesSettings")
                onClicked: Router.push("GlassesSettings")
            }
        }
        // The move pad: a cross as arrow keys are arranged, and a column for in and out.
        GridLayout {
            objectName: "movePad"
            columns: 3
            rowSpacing: 4
            columnSpacing: 4
            Item { width: 36; height: 36 }
            MoveButton {
                objectName: "moveTop"; glyph: "\u25B2"
                onPressStarted: controls.movePressed(0); onPressEnded: controls.moveReleased(0)
            }
            Item { width: 36; height: 36 }
            MoveButton {
                objectName: "moveLeft"; glyph: "\u25C0"
                onPressStarted: controls.movePressed(2); onPressEnded: controls.moveReleased(2)
            }
            MoveButton {
                objectName: "moveBottom"; glyph: "\u25BC"
                onPressStarted: controls.movePressed(1); onPressEnded: controls.moveReleased(1)
            }
            MoveButton {
                objectName: "moveRight"; glyph: "\u25B6"
                onPressStarted: controls.movePressed(3); onPressEnded: controls.moveReleased(3)
            }
        }
        ColumnLayout {
            spacing: 4
            MoveButton {
                objectName: "moveUp"; glyph: "+"
                onPressStarted: controls.movePressed(4); onPressEnded: controls.moveReleased(4)
            }
            MoveButton {
                objectName: "moveDown"; glyph: "\u2212"
                onPressStarted: controls.movePressed(5); onPressEnded: controls.moveReleased(5)
            }
        }
        OrvaleKeyboardMovePad {
            enabled: controls.connected
            captured: controls.keyboardCaptured
            onCaptureRequested: controls.captureKeyboard(buttons.Window.window)
        }
    }
}
