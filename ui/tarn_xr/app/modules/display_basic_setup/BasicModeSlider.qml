import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One slider row of the basic set-up's control panel: label, slider, value with two decimals.
RowLayout {
    id: row
    property string label
    property real value
    property real minimum: 0
    property real maximum: 1
    signal changed(real value)

    spacing: 20

    Label {
        Layout.preferredWidth: Math.min(200, 0.1 * Screen.width)
        text: row.label
        font.weight: 600
        color: AppColors.ink
        elide: Text.ElideRight
    }
    Slider {
        id: slider
        objectName: "slider"
        Layout.fillWidth: true
        from: row.minimum
        to: row.maximum
        value: row.value
        onMoved: row.changed(value)
        ToolTip.visible: pressed
        ToolTip.text: value.toFixed(2)
    }
    Label {
        objectName: "sliderValue"
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: row.value.toFixed(2)
        color: AppColors.ink
    }
}
