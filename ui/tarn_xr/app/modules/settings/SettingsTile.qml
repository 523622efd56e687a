import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One tile of a settings section: icon and title, then a value with a chevron (navigation), a
// switch (`switchable`), or nothing (plain). A tap runs `activated`; on a switch tile it runs `switched`.
ItemDelegate {
    id: tile
    property string glyph
    property string title
    property string subtitle
    property string value
    property bool navigation: false
    property bool switchable: false
    property bool isOn: false
    signal activated()
    signal switched(bool on)

    Layout.fillWidth: true
    onClicked: switchable ? tile.switched(!tile.isOn) : tile.activated()

    contentItem: RowLayout {
        spacing: 14
        Label {
            Layout.preferredWidth: 24
            horizontalAlignment: Text.AlignHCenter
            text: tile.glyph
            font.pixelSize: 18
            color: AppColors.ink
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Label {
                Layout.fillWidth: true
                visible: tile.subtitle !== ""
                text: tile.subtitle
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppColors.inkMuted
            }
        }
        Label {
            objectName: "tileValue"
            visible: tile.value !== ""
            text: tile.value
            color: AppColors.inkMuted
        }
        Label {
            visible: tile.navigation
            text: "\u203A"
            font.pixelSize: 20
            color: AppColors.inkMuted
        }
        Switch {
            objectName: "tileSwitch"
            visible: tile.switchable
            checked: tile.isOn
            // The switch shows what the tile is told, not its own flip.
            onToggled: {
                tile.switched(checked)
                checked = Qt.binding(() => tile.isOn)
            }
        }
    }
}
