import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import TarnXR
import TarnXR.Common

// Launches and stops the engine: "Launch", a progress circle while it starts, "Disconnect" while
// it runs. The first-use tooltip opens a second after the button first shows.
TooltipWrapper {
    id: wrapper
    objectName: "connectOrvaleButton"
    tooltipId: "connect_orvale_button"
    text: qsTrId("arLaunchTooltip")
    signal connect()
    signal tooltipDone()
    onHidden: wrapper.tooltipDone()

    ConnectButtonState {
        id: state
        onConnectRequested: wrapper.connect()
    }

    Timer {
        interval: 1000
        running: true
        onTriggered: wrapper.showTooltip()
    }

    Button {
        objectName: "connectButton"
        highlighted: true
        Material.accent: AppColors.violet600
        implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
        text: state.connecting ? "" : state.connected ? qsTrId("actionDisconnect") : qsTrId("actionLaunch")
        onClicked: state.tap()
        BusyIndicator {
            objectName: "connectProgress"
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: state.connecting
            running: visible
        }
    }
}
