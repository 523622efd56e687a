pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common
import TarnXR.WebXR

// Edits one key list: a key press adds its code (refusals shown in the error line), a chip's
// remove mark deletes it. Escape stays with the sheet. "Done" emits `done` with the list; any
// other way out gives nothing.
BottomSheet {
    id: sheet
    objectName: "keyListEditorSheet"
    property string title: ""
    property var initialKeys: []
    property int maxKeys: 3
    readonly property alias keys: area.keys
    readonly property alias errorText: area.errorText
    signal done(var keys)

    closePolicy: Popup.CloseOnPressOutside
    onAboutToShow: area.begin(Array.from(sheet.initialKeys), sheet.maxKeys)
    onOpened: area.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: sheet.title
            color: AppColors.ink
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: qsTrId("webxrBindingPressKeyHint")
            color: AppColors.inkMuted
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "keyError"
            visible: area.errorText !== ""
            Layout.fillWidth: true
            text: area.errorText
            color: AppColors.errorInk
            wrapMode: Text.Wrap
        }
        WebxrKeyArea {
            id: area
            objectName: "keyArea"
            Layout.fillWidth: true
            implicitHeight: chips.implicitHeight
            Flow {
                id: chips
                objectName: "keyChips"
                width: parent.width
                spacing: 8
                Repeater {
                    model: area.keys
                    delegate: KeyChip {
                        required property string modelData
                        required property int index
                        objectName: "keyChip_" + modelData
                        text: Webxr.keyLabel(modelData)
                        removable: true
                        onTap: {
                            area.removeKey(index)
                            area.forceActiveFocus()
                        }
                    }
                }
                KeyChip {
                    objectName: "addKey"
                    visible: area.canAdd
                    text: qsTrId("webxrBindingAddKey")
                    onTap: area.forceActiveFocus()
                }
            }
        }
        Button {
            objectName: "keysDone"
            Layout.alignment: Qt.AlignRight
            focusPolicy: Qt.NoFocus
            text: qsTrId("actionDone")
            onClicked: {
                sheet.done(area.keys)
                sheet.close()
            }
        }
    }
}
