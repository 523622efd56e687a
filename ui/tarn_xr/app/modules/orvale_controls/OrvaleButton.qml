import QtQuick
import QtQuick.Controls
import TarnXR.Common

// An outlined button with an icon and its label.
Button {
    id: button
    property string glyph
    text: ""
    flat: true
    contentItem: Label {
        text: button.glyph + "  " + button.text
        color: AppColors.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 36
        radius: 18
        color: button.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        border.color: AppColors.outline
    }
}
