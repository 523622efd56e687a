import QtQuick

// Content on a translucent white rounded surface with a thin border.
Rectangle {
    id: card
    default property alias content: holder.data
    property int padding: 20

    color: Qt.rgba(1, 1, 1, 0.06)
    radius: 16
    border.color: Qt.rgba(1, 1, 1, 0.14)
    border.width: 1
    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
