pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common
import TarnXR.WebXR

// Edits one mouse-button list: the left, middle and right buttons as chips, at most
// `maxButtons` chosen, kept in the order of choosing. "Done" emits `done` with the list.
BottomSheet {
    id: sheet
    objectName: "mouseButtonListEditorSheet"
    property string title: ""
    property var initialButtons: []
    property int maxButtons: 2
    property var buttons: []
    signal done(var buttons)

    function toggleButton(button) {
        const chosen = Array.from(sheet.buttons)
        const at = chosen.indexOf(button)
        if (at >= 0) {
            chosen.splice(at, 1)
        } else if (chosen.length < sheet.maxButtons) {
            chosen.push(button)
        } else {
            return
        }
        sheet.buttons = chosen
    }

    onAboutToShow: sheet.buttons = Array.from(sheet.initialButtons)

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
            text: S.fill(qsTrId("webxrBindingAssignButtonsHint"), [String(sheet.maxButtons)])
            color: AppColors.inkMuted
            wrapMode: Text.Wrap
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [0, 1, 2]
                delegate: KeyChip {
                    required property int modelData
                    objectName: "mouseChip" + modelData
                    text: Webxr.buttonLabel(modelData)
                    selected: sheet.buttons.indexOf(modelData) >= 0
                    onTap: sheet.toggleButton(modelData)
                }
            }
        }
        Button {
            objectName: "buttonsDone"
            Layout.alignment: Qt.AlignRight
            text: qsTrId("actionDone")
            onClicked: {
                sheet.done(sheet.buttons)
                sheet.close()
            }
        }
    }
}
