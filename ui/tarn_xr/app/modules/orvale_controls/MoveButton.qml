import QtQuick
import QtQuick.Controls
import TarnXR.Common

// One 36 x 36 button of the move pad: `pressStarted` on pointer down, `pressEnded` on pointer
// up or cancel.
Rectangle {
    id: button
    property string glyph
    signal pressStarted()
    signal pressEnded()

    width: 36
    height: 36
    radius: 8
    color: area.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.06)
    border.color: AppColors.outline

    Label {
        anchors.centerIn: parent
        text: button.glyph
        color: AppColors.ink
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: button.pressStarted()
        onReleased: button.pressEnded()
        onCanceled: button.pressEnded()
    }
}
