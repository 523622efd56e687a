pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The download dialog over its state: the choices while nothing downloads, then the file's
// progress. Cancel ends it in both views; a running download keeps its part for a resume.
Dialog {
    id: dialog
    objectName: "fileDownloadDialog"
    property FileDownloadDialogState download
    readonly property bool downloading: dialog.download !== null && dialog.download.downloading

    modal: true
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 64 : 520)
    background: Rectangle {
        color: AppColors.surface
        radius: 12
    }
    palette.text: AppColors.ink
    palette.buttonText: AppColors.ink
    palette.windowText: AppColors.ink

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12
        Label {
            objectName: "downloadTitle"
            text: dialog.downloading ? qsTrId("commonDownloading") : qsTrId("commonDownloadFile")
            font.bold: true
            font.pixelSize: 18
            color: AppColors.ink
        }
        ColumnLayout {
            visible: !dialog.downloading
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: qsTrId("commonSelectDownloadFile")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Repeater {
                model: dialog.download ? dialog.download.choices : []
                delegate: ColumnLayout {
                    id: choice
                    required property int index
                    required property var modelData
                    spacing: 0
                    RadioButton {
                        objectName: "downloadChoice" + choice.index
                        checked: dialog.download !== null && dialog.download.selected === choice.index
                        text: choice.modelData.title
                        onClicked: dialog.download.select(choice.index)
                    }
                    Label {
                        objectName: "downloadChoice" + choice.index + "Subtitle"
                        leftPadding: 48
                        text: choice.modelData.subtitle
                        color: AppColors.inkMuted
                        font.pixelSize: 12
                    }
                }
            }
        }
        ColumnLayout {
            visible: dialog.downloading
            spacing: 8
            Label {
                objectName: "downloadFileName"
                text: dialog.download ? dialog.download.fileName : ""
                color: AppColors.ink
            }
            ProgressBar {
                Layout.fillWidth: true
                value: dialog.download ? dialog.download.progress : 0
            }
            Label {
                objectName: "downloadPercent"
                text: dialog.download ? dialog.download.percent : ""
                color: AppColors.inkMuted
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "downloadCancelButton"
                text: qsTrId("actionCancel")
                flat: true
                onClicked: dialog.download.cancel()
            }
            Button {
                objectName: "downloadStartButton"
                visible: !dialog.downloading
                text: qsTrId("actionDownload")
                flat: true
                onClicked: dialog.download.download()
            }
            Button {
                objectName: "downloadingButton"
                visible: dialog.downloading
                enabled: false
                text: qsTrId("commonDownloadingEllipsis")
                flat: true
            }
        }
    }
}
