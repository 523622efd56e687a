import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The host and port of a network server mode, checked on Save only. A form without a frame of
// its own: whoever shows it closes it. `hideButtons` leaves Save to the embedding page
// (saveConfig()).
ColumnLayout {
    id: editor
    property string title
    property string host
    property string port
    property bool hideButtons: false
    // Its checkNetwork gives each field's message key ("" when valid).
    property GamingModeState rules
    property string hostError
    property string portError
    signal saved(string host, string port)
    signal cancelled()

    spacing: 8

    function saveConfig() {
        const problems = editor.rules.checkNetwork(hostField.text, portField.text)
        editor.hostError = problems.host
        editor.portError = problems.port
        if (problems.host === "" && problems.port === "") editor.saved(hostField.text, portField.text)
    }

    RowLayout {
        visible: editor.title !== ""
        spacing: 8
        Label { text: "\u2699"; font.pixelSize: 20; color: AppColors.ink }
        Label {
            text: editor.title
            font.bold: true
            font.pixelSize: 18
            color: AppColors.ink
        }
    }
    Label {
        text: qsTrId("commonNetworkConfig")
        font.bold: true
        color: AppColors.inkMuted
    }
    KInputTextField {
        id: hostField
        objectName: "configHostField"
        Layout.fillWidth: true
        label: "\uD83D\uDDA5 " + qsTrId("commonHost")
        hint: qsTrId("commonHostHint")
        text: editor.host
    }
    Label {
        objectName: "configHostError"
        visible: editor.hostError !== ""
        text: editor.hostError === "" ? "" : qsTrId(editor.hostError)
        color: AppColors.errorInk
    }
    KInputTextField {
        id: portField
        objectName: "configPortField"
        Layout.fillWidth: true
        label: "\uD83D\uDD17 " + qsTrId("commonPort")
        hint: "4242"
        text: editor.port
    }
    Label {
        objectName: "configPortError"
        visible: editor.portError !== ""
        text: editor.portError === "" ? "" : qsTrId(editor.portError)
        color: AppColors.errorInk
    }
    RowLayout {
        visible: !editor.hideButtons
        Layout.alignment: Qt.AlignRight
        Button {
            objectName: "configCancelButton"
            flat: true
            text: qsTrId("actionCancel")
            onClicked: editor.cancelled()
        }
        Button {
            objectName: "configSaveButton"
            text: qsTrId("actionSave")
            onClicked: editor.saveConfig()
        }
    }
}
