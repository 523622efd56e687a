import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// One server mode: icon, title (with an info link when given), subtitle, Edit and a forward
// arrow; a tap anywhere else starts the mode. `trailing` sits under the row.
RectangleCard {
    id: card
    property string icon
    property string title
    property string subtitle
    property string infoUrl
    property Component trailing: null
    signal edit()
    signal start()

    TapHandler { onTapped: card.start() }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 10
            color: AppColors.violet70050
            Label {
                anchors.centerIn: parent
                text: card.icon
                font.pixelSize: 22
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                Label {
                    text: card.title
                    font.bold: true
                    font.pixelSize: 16
                    color: AppColors.ink
                }
                ToolButton {
                    objectName: card.objectName + "Info"
                    visible: card.infoUrl !== ""
                    text: "\u24D8"
                    onClicked: SupportLinks.openDocsPage(card.infoUrl)
                }
            }
            Label {
                objectName: card.objectName + "Subtitle"
                Layout.fillWidth: true
                text: card.subtitle
                elide: Text.ElideRight
                color: AppColors.inkMuted
            }
        }
        Button {
            objectName: card.objectName + "Edit"
            text: "\u2699 " + qsTrId("actionEdit")
            onClicked: card.edit()
        }
        Label {
            text: "\u203A"
            font.pixelSize: 24
            color: AppColors.inkMuted
        }
    }
    Loader {
        Layout.fillWidth: true
        active: card.trailing !== null
        sourceComponent: card.trailing
    }
}
