import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One group of a settings list: its heading over a card that holds its tiles.
ColumnLayout {
    id: section
    default property alias tiles: card.data
    property string heading

    Layout.fillWidth: true
    Layout.bottomMargin: 12
    spacing: 6

    Label {
        Layout.leftMargin: 12
        text: section.heading
        font.pixelSize: 13
        font.bold: true
        color: AppColors.primary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 12
        color: AppColors.surface
        border.color: AppColors.outline
        border.width: 1
        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }
    }
}
