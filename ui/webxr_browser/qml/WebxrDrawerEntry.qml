import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A side-panel entry: icon, title and subtitle; a tap emits `tapped`.
ItemDelegate {
    id: entry
    property string glyph: ""
    property string title: ""
    property string subtitle: ""
    signal tapped()

    onClicked: entry.tapped()
    background: Rectangle {
        color: entry.pressed ? Qt.rgba(0.82, 0.74, 1, 0.2)
             : entry.hovered ? Qt.rgba(0.82, 0.74, 1, 0.1) : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        Label { text: entry.glyph; color: AppColors.primary; font.pixelSize: 20 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: entry.title
                color: AppColors.ink
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "entrySubtitle"
                Layout.fillWidth: true
                text: entry.subtitle
                color: AppColors.inkMuted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
