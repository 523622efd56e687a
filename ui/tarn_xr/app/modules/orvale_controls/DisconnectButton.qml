import QtQuick
import TarnXR

// Leaves the AR view of the selected glasses; it also leaves once another device is selected.
OrvaleButton {
    objectName: "disconnectDeviceButton"
    glyph: "\u23CF"
    text: qsTrId("actionDisconnect")
    DisconnectButtonState { id: disconnect }
    onClicked: disconnect.disconnectDevice()
}
