import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The update screen: the prompt (with the offered version when the feed names one), what is new,
// the update status, and a spinner while checking or downloading, else "Update".
AppContainer {
    id: page
    objectName: "UpdateView"
    property string screenName
    property string displayVersionString
    property string itemDescription
    readonly property var status: InAppUpdateService.status
    readonly property bool busy: status.type === "checkingForUpdate"
                                 || status.type === "updateDownloaded"

    bottomAction: Component { ContactUsButton {} }

    ColumnLayout {
        width: parent.width
        spacing: 16

        Label {
            objectName: "updatePrompt"
            Layout.fillWidth: true
            text: page.displayVersionString !== ""
                  ? S.fill(qsTrId("commonUpdatePromptWithVersion"),
                           [AppService.appVersion, page.displayVersionString])
                  : S.fill(qsTrId("commonUpdatePromptLatest"), [AppService.appVersion])
            font.pixelSize: 22
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            color: AppColors.ink
        }
        Label {
            objectName: "updateDescription"
            Layout.fillWidth: true
            visible: page.itemDescription !== ""
            text: page.itemDescription
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        Label {
            objectName: "updateStatus"
            Layout.fillWidth: true
            visible: page.status.message !== undefined
            text: page.status.message ?? ""
            wrapMode: Text.Wrap
            color: page.status.type === "error" ? AppColors.errorInk : AppColors.ink
        }
        BusyIndicator {
            objectName: "updateProgress"
            visible: page.busy
            running: visible
        }
        Button {
            objectName: "updateButton"
            visible: !page.busy
            flat: true
            text: qsTrId("actionUpdate")
            onClicked: InAppUpdateService.checkForUpdates(false)
        }
    }
}
