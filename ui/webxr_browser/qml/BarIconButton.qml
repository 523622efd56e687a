import QtQuick
import QtQuick.Controls

// A toolbar button: an icon glyph at size 20 in a rounded press area, with a tooltip. A press
// emits `tap`; with no handler it does nothing.
Item {
    id: button
    property string icon: ""
    property color color: "#4C1D95"
    property string tooltip: ""
    signal tap()

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: area.pressed ? Qt.rgba(0.49, 0.23, 0.93, 0.25)
             : area.containsMouse ? Qt.rgba(0.49, 0.23, 0.93, 0.12) : "transparent"
    }
    Text {
        anchors.centerIn: parent
        text: button.icon
        font.pixelSize: 20
        color: button.color
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.tap()
    }
    ToolTip.visible: area.containsMouse && button.tooltip !== ""
    ToolTip.text: button.tooltip
}
