import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A setting row: icon, title, subtitle and a switch; toggling emits `changed` with the new
// state.
RowLayout {
    id: row
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property bool value: false
    signal changed(bool value)

    spacing: 12

    Label { text: row.icon; color: AppColors.primary; font.pixelSize: 20 }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: row.title
            color: AppColors.ink
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: row.subtitle
            color: AppColors.inkMuted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    Switch {
        id: toggle
        objectName: "settingSwitch"
        checked: row.value
        onToggled: row.changed(toggle.checked)
    }
}
