import QtQuick
import QtQuick.Layouts
import TarnXR.Common

// A column inside a thin rounded border.
Rectangle {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing
    property int padding: 16

    color: "transparent"
    radius: 12
    border.color: AppColors.outline
    border.width: 1
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: 8
    }
}
