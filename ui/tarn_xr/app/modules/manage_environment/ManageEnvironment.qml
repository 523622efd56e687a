import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The environments screen: the immersive assets of the engine's assets folder, one of them
// enabled for the engine's next start, their imports (asset type, then name) and exports, and
// the way to the Poly Haven browser, after which the folder is listed again.
AppContainer {
    id: page
    objectName: "ManageEnvironment"
    property string screenName
    subtitle: null

    StackView.onActivated: environment.reload()

    ManageEnvironmentState {
        id: environment
        objectName: "environmentState"
        onNameRequested: suggested => {
            nameField.text = suggested
            nameError.key = ""
            nameDialog.open()
        }
        onOpenFileDialogRequested: nameFilters => {
            fileDialog.nameFilters = nameFilters
            fileDialog.open()
        }
        onOpenFolderDialogRequested: folderDialog.open()
        onSaveFileDialogRequested: (title, suggestedName) => {
            saveDialog.title = title
            saveDialog.selectedFile = saveDialog.currentFolder + "/" + encodeURIComponent(suggestedName)
            saveDialog.open()
        }
    }

    title: Component {
        RowLayout {
            spacing: 10
            Label {
                text: "\u25D0"
                font.pixelSize: 24
                color: AppColors.primary
            }
            Label {
                objectName: "environmentTitle"
                text: qsTrId("environmentImmersiveAssets")
                font.bold: true
                font.pixelSize: 22
                color: AppColors.ink
            }
            ToolButton {
                objectName: "environmentDocsButton"
                text: "\u24D8"
                font.pixelSize: 18
                onClicked: SupportLinks.openDocsPage("/docs/features/immersive-space")
            }
        }
    }
    trailing: Component {
        RowLayout {
            spacing: 4
            Button {
                objectName: "browsePolyHavenButton"
                text: qsTrId("environmentBrowsePolyHaven")
                onClicked: Router.push("PolyHavenBrowserPage")
            }
            ToolButton {
                objectName: "addAssetButton"
                text: "+"
                font.pixelSize: 20
                onClicked: assetTypeDialog.open() // qmllint disable unqualified
            }
            ToolButton {
                objectName: "reloadAssetsButton"
                text: "\u21BB"
                font.pixelSize: 18
                onClicked: environment.reload() // qmllint disable unqualified
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.outline
        }
        Label {
            objectName: "enableAssetsHint"
            Layout.fillWidth: true
            text: qsTrId("environmentEnableAssetsHint")
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        ColumnLayout {
            objectName: "noAssets"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
            visible: environment.assets.length === 0
            spacing: 12
            Label {
                objectName: "noAssetsText"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("environmentNoAssets")
                color: AppColors.inkMuted
            }
            Button {
                objectName: "addFirstAssetButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("environmentAddAsset")
                onClicked: assetTypeDialog.open()
            }
        }
        Repeater {
            model: environment.assets
            delegate: ItemDelegate {
                id: card
                required property var modelData
                required property int index
                objectName: "asset" + index
                Layout.fillWidth: true
                implicitHeight: 64
                background: Rectangle {
                    radius: 12
                    color: card.hovered ? Qt.rgba(1, 1, 1, 0.08) : AppColors.surface
                    border.color: card.modelData.enabled ? AppColors.primary : AppColors.outline
                    border.width: 1
                }
                onClicked: environment.setEnabled(card.index, !card.modelData.enabled) // qmllint disable unqualified
                contentItem: RowLayout {
                    spacing: 12
                    Label {
                        objectName: "assetIcon"
                        Layout.preferredWidth: 28
                        horizontalAlignment: Text.AlignHCenter
                        text: card.modelData.image ? "\u25A7" : "\u25C8"
                        font.pixelSize: 22
                        color: AppColors.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "assetName"
                            Layout.fillWidth: true
                            text: card.modelData.name
                            elide: Text.ElideRight
                            font.bold: true
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "assetFile"
                            Layout.fillWidth: true
                            text: card.modelData.fileName
                            elide: Text.ElideMiddle
                            color: AppColors.inkMuted
                        }
                    }
                    ToolButton {
                        objectName: "exportAssetButton"
                        text: "\u21EA"
                        font.pixelSize: 18
                        ToolTip.visible: hovered
                        ToolTip.text: qsTrId("polyHavenExportAsset")
                        onClicked: environment.exportAsset(card.index) // qmllint disable unqualified
                    }
                    Switch {
                        objectName: "assetSwitch"
                        checked: card.modelData.enabled
                        // The switch shows the service's choice, not its own flip.
                        onToggled: {
                            environment.setEnabled(card.index, checked) // qmllint disable unqualified
                            checked = Qt.binding(() => card.modelData.enabled)
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: assetTypeDialog
        objectName: "assetTypePopup"
        parent: Overlay.overlay
        // The overlay is outside the root's theme.
        Material.theme: Material.Dark
        Material.accent: AppColors.primary
        Material.background: AppColors.surface
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        modal: true
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        title: qsTrId("environmentSelectAssetType")

        ColumnLayout {
            width: parent.width
            spacing: 0
            Repeater {
                model: [
                    { name: "gltfFolder", icon: "\u25A3", title: "environmentGltfFolder", description: "environmentGltfFolderDesc" },
                    { name: "zipFile", icon: "\u25A4", title: "environmentZipFile", description: "environmentZipFileDesc" },
                    { name: "glbFile", icon: "\u25C8", title: "environmentGlbFile", description: "environmentGlbFileDesc" },
                    { name: "exrFile", icon: "\u25A7", title: "environmentExrFile", description: "environmentExrFileDesc" },
                    { name: "manageAssets", icon: "\u25A1", title: "environmentManageAssets", description: "environmentManageAssetsDesc" }
                ]
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        visible: row.index > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: AppColors.outline
                    }
                    ItemDelegate {
                        objectName: "assetType_" + row.modelData.name
                        Layout.fillWidth: true
                        onClicked: {
                            assetTypeDialog.close() // qmllint disable unqualified
                            switch (row.index) {
                            case 0: environment.importFolder(); break
                            case 1: environment.importFile(["zip"]); break
                            case 2: environment.importFile(["glb"]); break
                            case 3: environment.importFile(["exr", "hdr"]); break
                            default: environment.openAssetsFolder()
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            Label {
                                Layout.preferredWidth: 28
                                horizontalAlignment: Text.AlignHCenter
                                text: row.modelData.icon
                                font.pixelSize: 22
                                color: AppColors.primary
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    text: qsTrId(row.modelData.title)
                                    font.bold: true
                                    color: AppColors.ink
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: qsTrId(row.modelData.description)
                                    wrapMode: Text.Wrap
                                    color: AppColors.inkMuted
                                }
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "assetTypeCancel"
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                flat: true
                text: qsTrId("actionCancel")
                onClicked: assetTypeDialog.close()
            }
        }
    }

    Dialog {
        id: nameDialog
        objectName: "assetNamePopup"
        parent: Overlay.overlay
        Material.theme: Material.Dark
        Material.accent: AppColors.primary
        Material.background: AppColors.surface
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        modal: true
        closePolicy: Popup.NoAutoClose
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        title: qsTrId("environmentEnterAssetName")
        onOpened: nameField.controller.forceActiveFocus()

        ColumnLayout {
            objectName: "assetNameDialog"
            width: parent.width
            spacing: 8
            KInputTextField {
                id: nameField
                objectName: "assetNameField"
                Layout.fillWidth: true
                label: qsTrId("environmentAssetName")
                hint: qsTrId("environmentAssetNameHint")
            }
            Label {
                id: nameError
                objectName: "assetNameError"
                // The text key of the check the name failed.
                property string key
                Layout.fillWidth: true
                visible: key.length > 0
                text: key.length > 0 ? qsTrId(key) : ""
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: AppColors.errorInk
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "assetNameCancel"
                    flat: true
                    text: qsTrId("actionCancel")
                    onClicked: {
                        nameDialog.close()
                        environment.cancelName()
                    }
                }
                Button {
                    objectName: "assetNameOk"
                    text: qsTrId("actionOk")
                    onClicked: {
                        nameError.key = environment.submitName(nameField.text)
                        if (nameError.key.length === 0) nameDialog.close()
                    }
                }
            }
        }
    }

    AppFileDialog {
        id: fileDialog
        objectName: "assetFileDialog"
        onAccepted: environment.dialogAnswered(selectedFile)
        onRejected: environment.dialogAnswered("")
    }
    AppFileDialog {
        id: folderDialog
        objectName: "assetFolderDialog"
        fileMode: AppFileDialog.OpenFolder
        onAccepted: environment.dialogAnswered(selectedFolder)
        onRejected: environment.dialogAnswered("")
    }
    AppFileDialog {
        id: saveDialog
        objectName: "assetSaveDialog"
        fileMode: AppFileDialog.SaveFile
        onAccepted: environment.dialogAnswered(selectedFile)
        onRejected: environment.dialogAnswered("")
    }
}
