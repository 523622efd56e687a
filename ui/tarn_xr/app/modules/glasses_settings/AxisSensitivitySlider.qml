import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One sensitivity row: label, a 0-5 slider in steps of 0.1, the value with one decimal and, for
// an axis with a direction, the Invert chip. Reacts only while enabled.
RowLayout {
    id: row
    required property string label
    required property real value
    property bool hasInvert: true
    property bool inverted: false
    signal moved(real value)
    signal invertToggled(bool inverted)

    width: parent ? parent.width : 0
    spacing: 8
    Label {
        Layout.preferredWidth: 120
        text: row.label
        elide: Text.ElideRight
        color: AppColors.ink
    }
    Slider {
        objectName: "sensitivitySlider"
        Layout.fillWidth: true
        enabled: row.enabled
        from: 0
        to: 5
        stepSize: 0.1
        snapMode: Slider.SnapAlways
        value: row.value
        onMoved: row.moved(Math.round(value * 10) / 10)
        ToolTip.visible: pressed
        ToolTip.text: value.toFixed(1)
    }
    Label {
        objectName: "sensitivityValue"
        Layout.preferredWidth: 36
        text: row.value.toFixed(1)
        horizontalAlignment: Text.AlignRight
        color: AppColors.ink
    }
    Button {
        objectName: "invertChip"
        visible: row.hasInvert
        enabled: row.enabled
        highlighted: row.inverted
        // A chip: filled while the axis is inverted.
        background: Rectangle {
            implicitHeight: 32
            radius: 16
            color: row.inverted ? AppColors.primary : "transparent"
            border.color: row.inverted ? AppColors.primary : AppColors.outline
        }
        contentItem: Label {
            text: qsTrId("actionInvert")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: row.inverted ? AppColors.background : AppColors.ink
        }
        onClicked: row.invertToggled(!row.inverted)
        ToolTip.visible: hovered
        ToolTip.text: qsTrId("arInvertAxisDirection")
    }
}
