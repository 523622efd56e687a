pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The download dialog of one Poly Haven asset over its state: the options with a sensible one
// selected, the file's size, the download's progress with Cancel, the success with the export of
// the file, or the failure.
Dialog {
    id: dialog
    objectName: "downloadAssetDialog"
    property DownloadAssetDialogState download
    readonly property bool downloading: dialog.download !== null && dialog.download.downloading
    readonly property bool loading: dialog.download === null || dialog.download.loading
    readonly property bool optionsFailed: !dialog.loading && dialog.download.options.length === 0
                                          && dialog.download.error !== ""

    modal: true
    closePolicy: Popup.NoAutoClose
    Material.theme: Material.Dark
    Material.accent: AppColors.primary
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    parent: Overlay.overlay
    anchors.centerIn: parent
    background: Rectangle {
        color: AppColors.surface
        radius: 12
    }
    palette.text: AppColors.ink
    palette.buttonText: AppColors.ink
    palette.windowText: AppColors.ink

    contentWidth: 440

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "\u2B07"
                font.pixelSize: 18
                color: AppColors.ink
            }
            Label {
                objectName: "downloadAssetTitle"
                Layout.fillWidth: true
                text: dialog.download ? dialog.download.title : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.bold: true
                font.pixelSize: 18
                color: AppColors.ink
            }
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: dialog.loading
            running: visible
        }
        ColumnLayout {
            visible: !dialog.loading && !dialog.optionsFailed
            spacing: 8
            Label {
                text: qsTrId("polyHavenSelectResolution")
                color: AppColors.ink
            }
            ComboBox {
                objectName: "downloadAssetOptions"
                Layout.fillWidth: true
                model: dialog.download ? dialog.download.options : []
                currentIndex: dialog.download ? dialog.download.selected : -1
                enabled: !dialog.downloading
                onActivated: index => dialog.download.select(index)
            }
            Label {
                objectName: "downloadAssetSize"
                visible: dialog.download !== null && dialog.download.formattedSize !== ""
                text: S.fill(qsTrId("polyHavenFileSize"),
                             [dialog.download ? dialog.download.formattedSize : ""])
                color: AppColors.inkMuted
            }
            ProgressBar {
                objectName: "downloadAssetProgress"
                Layout.fillWidth: true
                visible: dialog.downloading
                indeterminate: dialog.download !== null && dialog.download.progress <= 0
                value: dialog.download ? dialog.download.progress : 0
            }
            RowLayout {
                Layout.fillWidth: true
                visible: dialog.downloading
                Label {
                    text: qsTrId("commonDownloadingEllipsis")
                    color: AppColors.inkMuted
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "downloadAssetPercent"
                    text: dialog.download ? dialog.download.percent : ""
                    color: AppColors.inkMuted
                }
            }
            Label {
                objectName: "downloadAssetSuccess"
                visible: dialog.download !== null && dialog.download.downloaded
                text: "\u2713 " + qsTrId("polyHavenDownloadSuccess")
                color: AppColors.ink
            }
            Button {
                objectName: "downloadAssetExport"
                visible: dialog.download !== null && dialog.download.downloaded
                text: qsTrId("polyHavenExportAsset")
                onClicked: dialog.download.exportDownloadedFile()
            }
        }
        Label {
            objectName: "downloadAssetError"
            Layout.fillWidth: true
            visible: dialog.download !== null && dialog.download.error !== ""
            text: S.fill(qsTrId("polyHavenDownloadError"), [dialog.download ? dialog.download.error : ""])
            wrapMode: Text.Wrap
            color: AppColors.ink
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "downloadAssetCancel"
                visible: dialog.downloading
                text: qsTrId("actionCancel")
                flat: true
                onClicked: dialog.download.cancelDownload()
            }
            Button {
                objectName: "downloadAssetClose"
                text: qsTrId("actionClose")
                flat: true
                onClicked: dialog.close()
            }
            Button {
                objectName: "downloadAssetStart"
                visible: !dialog.loading && dialog.download !== null && !dialog.download.downloaded
                enabled: !dialog.downloading
                text: qsTrId("actionDownload")
                flat: true
                onClicked: dialog.download.startDownload()
            }
        }
    }

    Connections {
        target: dialog.download
        function onSaveFileDialogRequested(title: string, suggestedName: string) {
            saveDialog.title = title
            saveDialog.selectedFile = saveDialog.currentFolder + "/" + encodeURIComponent(suggestedName)
            saveDialog.open()
        }
    }
    AppFileDialog {
        id: saveDialog
        objectName: "exportFileDialog"
        fileMode: AppFileDialog.SaveFile
        onAccepted: if (dialog.download) dialog.download.dialogAnswered(selectedFile)
        onRejected: if (dialog.download) dialog.download.dialogAnswered("")
    }
}
