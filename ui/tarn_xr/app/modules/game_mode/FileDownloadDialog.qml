pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR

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
    title: dialog.downloading ? qsTrId("commonDownloading") : qsTrId("commonDownloadFile")
    background: Rectangle {
        color: AppColors.surface
        radius: 12
    }
    palette.text: AppColors.ink
    palette.buttonText: AppColors.ink
    palette.windowText: AppColors.ink

    contentItem: ColumnLayout {
        spacing: 12
        ColumnLayout {
            visible: !dialog.downloading
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: qsTrId("commonSelectDownloadFile")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Repeater {
                model: dialog.download ? dialog.download.choices : []
                delegate: RadioButton {
                    id: choice
                    required property int index
                    required property var modelData
                    objectName: "downloadChoice" + index
                    Layout.fillWidth: true
                    checked: dialog.download !== null && dialog.download.selected === choice.index
                    onClicked: dialog.download.select(choice.index)
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label {
                            objectName: "downloadChoice" + choice.index + "Title"
                            leftPadding: choice.indicator.width + 8
                            text: choice.modelData.title
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "downloadChoice" + choice.index + "Subtitle"
                            leftPadding: choice.indicator.width + 8
                            text: choice.modelData.subtitle
                            color: AppColors.inkMuted
                            font.pixelSize: 12
                        }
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
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "downloadCancelButton"
            text: qsTrId("actionCancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.download.cancel()
        }
        Button {
            objectName: "downloadStartButton"
            visible: !dialog.downloading
            text: qsTrId("actionDownload")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.download.download()
        }
        Button {
            objectName: "downloadingButton"
            visible: dialog.downloading
            enabled: false
            text: qsTrId("commonDownloadingEllipsis")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
        }
    }
}
