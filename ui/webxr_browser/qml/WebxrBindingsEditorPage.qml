pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common
import TarnXR.WebXR

// The play-mode bindings page: edits a working copy of `bindings`. "Reset" puts the defaults in
// the copy and stores nothing; "Save" emits `save` with the copy, then `finished` with it. The
// back control emits `finished` with nothing.
Page {
    id: page
    objectName: "webxrBindingsEditorPage"
    property var bindings
    readonly property alias draft: working
    signal save(var bindings)
    signal finished(var result)

    function resetDefaults() {
        working.resetDefaults()
    }
    function saveAndClose() {
        page.save(working.bindings)
        page.finished(working.bindings)
    }
    function editKeys(field, heading) {
        keySheet.field = field
        keySheet.title = heading
        keySheet.initialKeys = working.keys(field)
        keySheet.open()
        return keySheet
    }
    function editMouseButtons(field, heading) {
        mouseSheet.field = field
        mouseSheet.title = heading
        mouseSheet.initialButtons = working.buttons(field)
        mouseSheet.open()
        return mouseSheet
    }

    WebxrBindingsDraft { id: working }
    Component.onCompleted: if (page.bindings !== undefined) working.bindings = page.bindings

    KeyListEditorSheet {
        id: keySheet
        property string field
        maxKeys: 3
        onDone: keys => working.setKeys(keySheet.field, keys)
    }
    MouseButtonListEditorSheet {
        id: mouseSheet
        property string field
        maxButtons: 2
        onDone: buttons => working.setButtons(mouseSheet.field, buttons)
    }

    background: Rectangle { color: AppColors.background }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "back"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: page.finished(undefined)
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("webxrPlayModeControls")
                font.pixelSize: 18
                color: AppColors.ink
                elide: Text.ElideRight
            }
            Button {
                objectName: "reset"
                flat: true
                text: qsTrId("actionReset")
                onClicked: page.resetDefaults()
            }
            Button {
                objectName: "save"
                flat: true
                text: qsTrId("actionSave")
                onClicked: page.saveAndClose()
            }
        }
    }

    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.topMargin: 16
        color: AppColors.primary
        font.pixelSize: 15
        font.bold: true
        wrapMode: Text.Wrap
    }
    component HelpText: Label {
        Layout.fillWidth: true
        color: AppColors.inkMuted
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
    // One row of a card: title, the list's display texts and an edit mark.
    component BindingRow: ItemDelegate {
        id: bindingRow
        property string title: ""
        property string value: ""
        Layout.fillWidth: true
        contentItem: RowLayout {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: bindingRow.title
                    color: AppColors.ink
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "bindingValue"
                    Layout.fillWidth: true
                    text: bindingRow.value
                    color: AppColors.inkMuted
                    wrapMode: Text.Wrap
                }
            }
            Label { text: "\u270e"; color: AppColors.inkMuted }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: body
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 8

            SectionTitle { text: qsTrId("webxrBindingsSectionMouse") }
            RectangleCard {
                Layout.fillWidth: true
                Repeater {
                    model: Webxr.mouseAxisInstructions()
                    delegate: Label {
                        required property string modelData
                        Layout.fillWidth: true
                        text: "\u2022 " + modelData
                        color: AppColors.ink
                        wrapMode: Text.Wrap
                    }
                }
            }

            SectionTitle { text: qsTrId("webxrBindingsSectionMovement") }
            HelpText { text: qsTrId("webxrBindingsMovementHelp") }
            Repeater {
                model: [
                    { label: qsTrId("webxrBindingForward"), field: "forwardKeys" },
                    { label: qsTrId("webxrBindingBackward"), field: "backwardKeys" },
                    { label: qsTrId("webxrBindingLeft"), field: "leftKeys" },
                    { label: qsTrId("webxrBindingRight"), field: "rightKeys" },
                    { label: qsTrId("webxrBindingUp"), field: "controllerUpKeys" },
                    { label: qsTrId("webxrBindingDown"), field: "controllerDownKeys" }
                ]
                delegate: keyTile
            }

            SectionTitle { text: qsTrId("webxrBindingsSectionModifiers") }
            Repeater {
                model: [
                    { label: qsTrId("webxrBindingThumbstickHold"), field: "thumbstickModifierKeys" },
                    { label: qsTrId("webxrBindingRotateViewHold"), field: "cameraModifierKeys" },
                    { label: qsTrId("webxrBindingRotateControllerHold"), field: "controllerRotationModifierKeys" }
                ]
                delegate: keyTile
            }

            SectionTitle { text: qsTrId("webxrBindingsSectionButtons") }
            HelpText { text: qsTrId("webxrBindingsButtonsHelp") }
            Repeater {
                model: [
                    { label: qsTrId("webxrBindingTrigger"), keys: "triggerKeys", buttons: "triggerMouseButtons" },
                    { label: qsTrId("webxrBindingSqueeze"), keys: "", buttons: "squeezeMouseButtons" },
                    { label: qsTrId("webxrBindingAButton"), keys: "aButtonKeys", buttons: "aButtonMouseButtons" },
                    { label: qsTrId("webxrBindingBButton"), keys: "bButtonKeys", buttons: "bButtonMouseButtons" },
                    { label: qsTrId("webxrBindingThumbstickPress"), keys: "thumbstickPressKeys", buttons: "thumbstickPressMouseButtons" },
                    { label: qsTrId("webxrBindingThumbrest"), keys: "thumbrestKeys", buttons: "thumbrestMouseButtons" }
                ]
                delegate: RectangleCard {
                    id: group
                    required property var modelData
                    objectName: "group_" + group.modelData.buttons
                    Layout.fillWidth: true
                    padding: 8
                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        text: group.modelData.label
                        color: AppColors.ink
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    BindingRow {
                        objectName: "keyboardRow"
                        visible: group.modelData.keys !== ""
                        title: qsTrId("webxrBindingKeyboard")
                        value: Webxr.keyLabels(working.bindings, group.modelData.keys)
                        onClicked: page.editKeys(group.modelData.keys,
                                                 S.fill(qsTrId("webxrBindingEditKeyboard"), [group.modelData.label]))
                    }
                    BindingRow {
                        objectName: "mouseRow"
                        title: qsTrId("webxrBindingMouse")
                        value: Webxr.buttonLabels(working.bindings, group.modelData.buttons)
                        onClicked: page.editMouseButtons(group.modelData.buttons,
                                                         S.fill(qsTrId("webxrBindingEditMouse"), [group.modelData.label]))
                    }
                }
            }
        }
    }

    Component {
        id: keyTile
        RectangleCard {
            id: tile
            required property var modelData
            objectName: "tile_" + tile.modelData.field
            Layout.fillWidth: true
            padding: 0
            BindingRow {
                title: tile.modelData.label
                value: Webxr.keyLabels(working.bindings, tile.modelData.field)
                onClicked: page.editKeys(tile.modelData.field, tile.modelData.label)
            }
        }
    }
}
