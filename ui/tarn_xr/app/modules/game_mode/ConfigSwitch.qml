import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One switch of the editor: its label at the start, the switch at the end.
RowLayout {
    id: row
    property string label
    property bool checked
    signal toggled(bool on)

    Layout.fillWidth: true
    Label {
        Layout.fillWidth: true
        text: row.label
        color: AppColors.ink
        wrapMode: Text.Wrap
    }
    Switch {
        objectName: row.objectName + "Switch"
        checked: row.checked
        onToggled: row.toggled(checked)
    }
}
