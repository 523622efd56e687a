import QtQuick

// A monitor tile of a layout drawing: glowing (a main screen, with glow and shadow) or dim.
Item {
    id: tile
    property bool glow: false
    readonly property real corner: Math.max(2, Math.min(width, height) * 0.12)

    Rectangle {
        visible: tile.glow
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: tile.corner
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    Rectangle {
        visible: tile.glow
        anchors.fill: parent
        anchors.margins: -3
        radius: tile.corner + 3
        color: Qt.rgba(0.62, 0.45, 1, 0.28)
    }
    Rectangle {
        anchors.fill: parent
        radius: tile.corner
        border.width: 1
        border.color: tile.glow ? Qt.rgba(0.9, 0.85, 1, 0.9) : Qt.rgba(0.8, 0.7, 1, 0.25)
        gradient: Gradient {
            GradientStop { position: 0; color: tile.glow ? "#b89cff" : Qt.rgba(0.42, 0.3, 0.7, 0.45) }
            GradientStop { position: 1; color: tile.glow ? "#5b2fc9" : Qt.rgba(0.2, 0.12, 0.4, 0.45) }
        }
    }
}
