import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// Starts a visible update check, and says how the check asked for here went.
RowLayout {
    id: check
    property bool asked: false
    readonly property var status: InAppUpdateService.status
    spacing: 8

    Button {
        objectName: "settingsCheckUpdate"
        flat: true
        text: qsTrId("settingsCheckUpdate")
        onClicked: {
            check.asked = true
            InAppUpdateService.checkForUpdates(false)
        }
    }
    Label {
        objectName: "checkUpdateStatus"
        Layout.maximumWidth: 420
        visible: check.asked && (check.status.message || "") !== ""
        text: check.status.message || ""
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        color: check.status.type === "error" ? AppColors.errorInk : AppColors.inkMuted
    }
}
