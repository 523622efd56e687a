pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The hotkey page: one card per action with its combination; a tap opens the dialog that
// records a new one. The global hotkeys are off while the page is open.
SettingsPage {
    id: page
    objectName: "ManageHotkey"
    property string screenName
    heading: qsTrId("settingsManageHotkeys")

    HotkeyState {
        id: hotkeys
        onPendingChanged: hotkeys.choosing >= 0 ? dialog.open() : dialog.close()
    }

    Repeater {
        model: hotkeys.actions
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "hotkey_" + modelData.name
            Layout.fillWidth: true
            implicitHeight: 52
            background: Rectangle {
                radius: 12
                color: row.hovered ? Qt.rgba(1, 1, 1, 0.08) : AppColors.surface
                border.color: AppColors.outline
                border.width: 1
            }
            onClicked: hotkeys.choose(index)
            contentItem: RowLayout {
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    text: qsTrId(row.modelData.label)
                    wrapMode: Text.Wrap
                    color: AppColors.ink
                }
                KeyCaps {
                    objectName: "caps_" + row.modelData.name
                    keys: row.modelData.caps
                }
            }
        }
    }

    Dialog {
        id: dialog
        objectName: "hotkeyDialog"
        parent: Overlay.overlay
        // The overlay is outside the root's theme.
        Material.theme: Material.Dark
        Material.accent: AppColors.primary
        Material.background: AppColors.surface
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        modal: true
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        title: hotkeys.choosing >= 0 ? qsTrId(hotkeys.actions[hotkeys.choosing].label) : ""
        onOpened: recorder.forceActiveFocus()
        onClosed: if (hotkeys.choosing >= 0) hotkeys.cancel()

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: qsTrId("hotkeyPressKeys")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            // The recorder: each press replaces the pending combination.
            Rectangle {
                id: recorder
                objectName: "hotkeyRecorder"
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 8
                color: "transparent"
                border.color: recorder.activeFocus ? AppColors.primary : AppColors.outline
                border.width: 1
                focus: true
                Keys.onPressed: event => {
                    hotkeys.record(event.nativeScanCode, event.modifiers)
                    event.accepted = true
                }
                KeyCaps {
                    objectName: "pendingCaps"
                    anchors.centerIn: parent
                    keys: hotkeys.pendingCaps
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: recorder.forceActiveFocus()
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "hotkeyOk"
                    text: qsTrId("actionOk")
                    onClicked: hotkeys.confirm()
                }
                Button {
                    objectName: "hotkeyCancel"
                    flat: true
                    text: qsTrId("actionCancel")
                    onClicked: hotkeys.cancel()
                }
                Button {
                    objectName: "hotkeyRemove"
                    flat: true
                    text: qsTrId("actionRemove")
                    onClicked: hotkeys.remove()
                }
            }
        }
    }
}
