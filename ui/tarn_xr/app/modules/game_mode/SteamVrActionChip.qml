import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// An action of the SteamVR card: icon, a gap, text. `primary` is the wide, filled chip.
AbstractButton {
    id: chip
    property string glyph
    property bool primary: false

    implicitHeight: primary ? 48 : 36
    implicitWidth: contentItem.implicitWidth + 24
    background: Rectangle {
        radius: chip.primary ? 12 : 18
        color: chip.primary ? AppColors.violet600 : Qt.rgba(1, 1, 1, 0.08)
        border.color: chip.primary ? "transparent" : AppColors.outline
    }
    contentItem: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Label {
            text: chip.glyph
            font.pixelSize: chip.primary ? 22 : 18
            color: "white"
        }
        Label {
            objectName: chip.objectName + "Text"
            text: chip.text
            font.pixelSize: chip.primary ? 15 : 13
            font.weight: chip.primary ? Font.DemiBold : Font.Medium
            color: chip.primary ? "white" : AppColors.ink
        }
        Item { Layout.fillWidth: true }
    }
}
