pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import TarnXR.Common

// The host's file and folder dialog, in the theme: the folder's path as steps back, its folders
// and the files its chosen filter lets through, a name to save under. `accepted` with
// `selectedFile` (a file to open or to save) or `selectedFolder`; `rejected` on Cancel or
// Escape. A double click enters a folder or opens a file.
Dialog {
    id: dialog

    enum Mode { OpenFile, OpenFolder, SaveFile }
    property int fileMode: AppFileDialog.OpenFile
    // Each "Name (*.a *.b)"; the first applies until another is chosen.
    property list<string> nameFilters
    property url currentFolder: AppService.homeFolder
    property url selectedFile
    readonly property url selectedFolder: list.currentIndex >= 0
        ? folderModel.get(list.currentIndex, "fileUrl") : currentFolder

    readonly property bool saving: fileMode === AppFileDialog.SaveFile
    readonly property bool choosingFolder: fileMode === AppFileDialog.OpenFolder

    // The globs of a filter, all files when it has none.
    function globsOf(filter: string): list<string> {
        const inParentheses = /\(([^)]*)\)/.exec(filter)
        const globs = (inParentheses ? inParentheses[1] : filter).split(" ").filter(g => g.length > 0)
        return globs.length > 0 ? globs : ["*"]
    }
    function fileNameOf(url: url): string {
        const path = String(url)
        return decodeURIComponent(path.substring(path.lastIndexOf("/") + 1))
    }
    function inCurrentFolder(name: string): url {
        const folder = String(currentFolder)
        return folder + (folder.endsWith("/") ? "" : "/") + encodeURIComponent(name)
    }
    // The folder above `folder`, none above the root.
    function parentOf(folder: url): string {
        const path = String(folder).replace(/\/+$/, "")
        if (!path.startsWith("file:///")) return ""
        const cut = path.lastIndexOf("/")
        return cut > "file://".length ? path.substring(0, cut) : "file:///"
    }
    function goTo(folder: url) {
        currentFolder = folder
        list.currentIndex = -1
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(760, parent.width - 64)
    height: Math.min(600, parent.height - 64)
    modal: true
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    Material.background: AppColors.surface
    background: Rectangle {
        color: AppColors.surface
        radius: 12
        border.color: AppColors.outline
    }

    onSelectedFileChanged: {
        if (saving && fileNameOf(selectedFile) !== nameField.text) nameField.text = fileNameOf(selectedFile)
    }
    onCurrentFolderChanged: {
        folderModel.folder = currentFolder
        if (saving) selectedFile = inCurrentFolder(nameField.text)
    }
    onAboutToShow: list.currentIndex = -1
    Component.onCompleted: folderModel.folder = currentFolder

    Shortcut {
        sequence: "Escape"
        enabled: dialog.visible
        onActivated: dialog.reject()
    }

    FolderListModel {
        id: folderModel
        showDirsFirst: true
        showFiles: !dialog.choosingFolder
        showHidden: false
        sortCaseSensitive: false
        nameFilters: dialog.choosingFolder || dialog.nameFilters.length === 0
            ? ["*"] : dialog.globsOf(dialog.nameFilters[filterBox.currentIndex] ?? "")
    }

    header: ColumnLayout {
        spacing: 8
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: dialog.title.length > 0
            text: dialog.title
            elide: Label.ElideRight
            font.bold: true
            font.pixelSize: 18
            color: AppColors.ink
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 4
            ToolButton {
                objectName: "fileDialogUp"
                text: "\u2191"
                font.pixelSize: 18
                enabled: dialog.parentOf(dialog.currentFolder).length > 0
                onClicked: dialog.goTo(dialog.parentOf(dialog.currentFolder))
            }
            // Each step of the path takes the user back to that folder.
            ListView {
                id: crumbs
                Layout.fillWidth: true
                implicitHeight: 40
                orientation: ListView.Horizontal
                clip: true
                model: {
                    const path = decodeURIComponent(String(dialog.currentFolder).replace(/^file:\/\//, ""))
                    const names = path.split("/").filter(n => n.length > 0)
                    return [""].concat(names)
                }
                onCountChanged: positionViewAtEnd()
                delegate: RowLayout {
                    id: crumb
                    required property int index
                    required property string modelData
                    spacing: 0
                    height: crumbs.height
                    Label {
                        visible: crumb.index > 1
                        text: "\u203A"
                        color: AppColors.inkMuted
                    }
                    Button {
                        objectName: "fileDialogCrumb" + crumb.index
                        flat: true
                        font.capitalization: Font.MixedCase
                        text: crumb.index === 0 ? "/" : crumb.modelData
                        onClicked: {
                            const steps = crumbs.model.slice(1, crumb.index + 1)
                            dialog.goTo("file:///" + steps.map(encodeURIComponent).join("/"))
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.outline
        }
    }

    ListView {
        id: list
        objectName: "fileDialogList"
        anchors.fill: parent
        clip: true
        currentIndex: -1
        model: folderModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Label {
            objectName: "fileDialogEmpty"
            anchors.centerIn: parent
            visible: list.count === 0 && folderModel.status === FolderListModel.Ready
            text: qsTrId("fileDialogNothingHere")
            color: AppColors.inkMuted
        }

        delegate: ItemDelegate {
            id: entry
            required property int index
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            required property var fileModified
            required property int fileSize
            objectName: "fileDialogEntry" + index
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            background: Rectangle {
                color: entry.highlighted ? "#2E2640" : entry.hovered ? "#262033" : "transparent"
                radius: 6
                Rectangle {
                    visible: entry.highlighted
                    width: 3
                    height: parent.height
                    radius: 1
                    color: AppColors.primary
                }
            }
            contentItem: RowLayout {
                spacing: 12
                Label {
                    Layout.preferredWidth: 20
                    horizontalAlignment: Text.AlignHCenter
                    text: entry.fileIsDir ? "\u25A3" : "\u25A1"
                    font.pixelSize: 16
                    color: AppColors.primary
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.fileName
                    elide: Label.ElideMiddle
                    color: AppColors.ink
                }
                Label {
                    visible: !entry.fileIsDir
                    text: Qt.locale().formattedDataSize(entry.fileSize)
                    color: AppColors.inkMuted
                }
                Label {
                    Layout.preferredWidth: 150
                    horizontalAlignment: Text.AlignRight
                    text: entry.fileModified.toLocaleString(Qt.locale(), Locale.ShortFormat)
                    color: AppColors.inkMuted
                }
            }
            onClicked: {
                list.currentIndex = index
                if (entry.fileIsDir) return
                dialog.selectedFile = entry.fileUrl
            }
            onDoubleClicked: {
                if (entry.fileIsDir) {
                    dialog.goTo(entry.fileUrl)
                } else {
                    dialog.selectedFile = entry.fileUrl
                    dialog.accept()
                }
            }
        }
    }

    footer: ColumnLayout {
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.outline
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: dialog.saving
            spacing: 12
            Label {
                text: qsTrId("fileDialogFileName")
                color: AppColors.ink
            }
            TextField {
                id: nameField
                objectName: "fileNameTextField"
                Layout.fillWidth: true
                color: AppColors.ink
                onTextChanged: if (dialog.saving) dialog.selectedFile = dialog.inCurrentFolder(text)
                onAccepted: if (text.length > 0) dialog.accept()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            spacing: 8
            ComboBox {
                id: filterBox
                objectName: "fileDialogFilter"
                Layout.preferredWidth: 320
                visible: !dialog.choosingFolder && dialog.nameFilters.length > 0
                model: dialog.nameFilters
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "fileDialogCancel"
                flat: true
                text: qsTrId("actionCancel")
                onClicked: dialog.reject()
            }
            Button {
                objectName: "fileDialogAccept"
                highlighted: true
                Material.accent: AppColors.violet600
                text: dialog.saving ? qsTrId("actionSave") : qsTrId("actionOpen")
                enabled: dialog.saving ? nameField.text.length > 0
                                       : dialog.choosingFolder || (list.currentIndex >= 0
                                                                   && !folderModel.isFolder(list.currentIndex))
                onClicked: dialog.accept()
            }
        }
    }
}
