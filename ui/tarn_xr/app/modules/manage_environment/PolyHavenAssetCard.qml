import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One asset of the browser's grid: its thumbnail (a placeholder while there is none), its name,
// its type's badge and the download button, the only part that reacts.
Rectangle {
    id: card
    property string name
    property string badge
    property string thumbnail
    signal downloadRequested

    radius: 12
    color: AppColors.surface
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Image {
                id: image
                objectName: "assetThumbnail"
                anchors.fill: parent
                source: card.thumbnail
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: image.status === Image.Loading
                running: visible
            }
            Label {
                objectName: "assetPlaceholder"
                anchors.centerIn: parent
                visible: image.status === Image.Null || image.status === Image.Error
                text: "\u26F0"
                font.pixelSize: 40
                color: AppColors.inkMuted
            }
        }
        Label {
            objectName: "assetName"
            Layout.fillWidth: true
            text: card.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font.bold: true
            color: AppColors.ink
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "assetBadge"
                text: card.badge
                font.pixelSize: 11
                color: AppColors.inkMuted
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "assetDownloadButton"
                text: "\u2B07"
                ToolTip.visible: hovered
                ToolTip.text: qsTrId("actionDownload")
                onClicked: card.downloadRequested()
            }
        }
    }
}
