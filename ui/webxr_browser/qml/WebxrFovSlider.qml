import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A field-of-view slider in whole degrees: a header with icon, label and the rounded value, and
// the slider, which emits `changed` with every step while dragged.
ColumnLayout {
    id: control
    property string icon: ""
    property string label: ""
    property real value: 90
    property real from: 30
    property real to: 120
    signal changed(real degrees)
    readonly property string valueText: Math.round(control.value) + "\u00b0"

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Label { text: control.icon; color: AppColors.primary; font.pixelSize: 18 }
        Label {
            Layout.fillWidth: true
            text: control.label
            color: AppColors.ink
            elide: Text.ElideRight
        }
        Label {
            objectName: "fovValue"
            text: control.valueText
            color: AppColors.ink
            font.bold: true
        }
    }
    Slider {
        id: slider
        objectName: "fovSlider"
        Layout.fillWidth: true
        from: control.from
        to: control.to
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: control.value
        ToolTip.visible: slider.pressed
        ToolTip.text: Math.round(slider.value) + "\u00b0"
        onMoved: control.changed(slider.value)
    }
}
