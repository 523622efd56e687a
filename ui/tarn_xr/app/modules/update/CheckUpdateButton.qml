import QtQuick
import QtQuick.Controls
import TarnXR

// Starts a visible update check.
Button {
    objectName: "settingsCheckUpdate"
    flat: true
    text: qsTrId("settingsCheckUpdate")
    onClicked: InAppUpdateService.checkForUpdates(false)
}
