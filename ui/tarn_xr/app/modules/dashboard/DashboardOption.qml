import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One option card of a dashboard: icon, title over the smaller subtitle, and an arrow; the card
// and the arrow both run `activated`.
Rectangle {
    id: card
    property string icon
    property string title
    property string subtitle
    signal activated()

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 32
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.05)
    border.color: AppColors.outline
    border.width: 1

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.activated()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Label {
            Layout.preferredWidth: 40
            horizontalAlignment: Text.AlignHCenter
            text: card.icon
            font.pixelSize: 28
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "optionTitle"
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Label {
                Layout.fillWidth: true
                text: card.subtitle
                wrapMode: Text.Wrap
                color: AppColors.inkMuted
            }
        }
        ToolButton {
            text: "\u203A"
            font.pixelSize: 24
            onClicked: card.activated()
        }
    }
}
