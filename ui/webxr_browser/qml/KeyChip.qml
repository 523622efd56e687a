import QtQuick
import QtQuick.Layouts
import TarnXR.Common

// A rounded chip with a text and, when `removable`, a remove mark. It never takes the keyboard
// focus, so key presses stay with the key area.
Rectangle {
    id: chip
    property string text: ""
    property bool removable: false
    property bool selected: false
    signal tap()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 36
    radius: 18
    color: chip.selected ? AppColors.violet70050 : "transparent"
    border.color: chip.selected ? AppColors.primary : AppColors.outline
    border.width: 1

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text { text: chip.text; color: AppColors.ink; font.pixelSize: 14 }
        Text {
            visible: chip.removable
            text: "\u2715"
            color: AppColors.inkMuted
            font.pixelSize: 12
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: chip.tap()
    }
}
