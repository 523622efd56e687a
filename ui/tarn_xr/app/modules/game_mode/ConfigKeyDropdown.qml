import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A label over a drop-down of {value, label} items; `value` is the stored name ("" for none).
ColumnLayout {
    id: dropdown
    property string label
    property var options: []
    property string value
    signal chosen(string value)

    spacing: 4
    Layout.fillWidth: true

    Label {
        text: dropdown.label
        color: AppColors.inkMuted
    }
    ComboBox {
        id: box
        objectName: dropdown.objectName + "Box"
        Layout.fillWidth: true
        model: dropdown.options
        textRole: "label"
        valueRole: "value"
        currentIndex: dropdown.options.findIndex(option => option.value === dropdown.value)
        onActivated: index => dropdown.chosen(dropdown.options[index].value)
    }
}
