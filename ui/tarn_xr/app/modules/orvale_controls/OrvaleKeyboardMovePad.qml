import QtQuick
import QtQuick.Controls
import TarnXR.Common

// The keyboard tile at the end of the move pad: a press asks for the keyboard capture, which Esc
// ends; drawn highlighted while `captured`. The corner button explains it.
Rectangle {
    id: tile
    objectName: "keyboardPad"
    property bool captured: false
    signal captureRequested()

    width: 78
    height: 78
    radius: 10
    color: tile.captured ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(1, 1, 1, 0.06)
    border.color: tile.captured ? AppColors.ink : AppColors.outline
    border.width: tile.captured ? 2 : 1
    opacity: tile.enabled ? 1 : 0.5

    Column {
        anchors.centerIn: parent
        spacing: 2
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2328"
            font.pixelSize: 26
            color: AppColors.ink
        }
        Label {
            objectName: "keyboardPadCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, tile.width - 8)
            elide: Text.ElideRight
            text: tile.captured ? qsTrId("arKeyboardEsc") : qsTrId("arKeyboardCapture")
            font.pixelSize: 12
            color: AppColors.ink
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: tile.captureRequested()
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 500
        ToolTip.text: tile.captured ? qsTrId("arKeyboardCaptureActiveTooltip") : qsTrId("arKeyboardCaptureTooltip")
    }

    AbstractButton {
        id: helpButton
        objectName: "keyboardPadHelp"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 3
        width: 18
        height: 18
        onClicked: help.open()
        background: Rectangle {
            radius: 9
            color: helpButton.down ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
            border.color: AppColors.inkMuted
        }
        contentItem: Label {
            text: "?"
            font.pixelSize: 11
            color: AppColors.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Dialog {
        id: help
        objectName: "keyboardPadHelpDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, (parent ? parent.width : 440) - 64)
        height: Math.min(implicitHeight, (parent ? parent.height : 400) - 64)
        title: qsTrId("arKeyboardCaptureTitle")
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        ScrollView {
            anchors.fill: parent
            clip: true
            contentWidth: help.availableWidth
            Label {
                width: help.availableWidth
                text: qsTrId("arKeyboardCaptureHelp")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
        }
        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            Button {
                objectName: "keyboardPadHelpOk"
                text: qsTrId("actionOk")
                flat: true
                DialogButtonBox.buttonRole: Dialog.AcceptRole
            }
        }
    }
}
