import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The engine's server modes for the chosen glasses: SteamVR, mouse, OpenTrack and the WebXR
// server, each with its settings and a start that opens the connection screen. A link's
// `auto_start_service` starts a mode after the first frame.
AppContainer {
    id: page
    objectName: "GamingModeView"
    property string screenName
    property var device
    property var parameters: ({})
    property bool firstFrameSeen: false
    // The network mode the open editor edits.
    property string editedMode

    GamingModeState { id: modes }

    Component.onCompleted: {
        modes.logAutoStart(page.parameters)
        modes.loadSteamVrDriverInfoAndCheckForUpdate()
    }

    title: Component {
        Label {
            text: page.device ? page.device.name : "" // qmllint disable unqualified
            font.bold: true
            font.pixelSize: 22
            color: "white"
        }
    }
    subtitle: Component {
        Label {
            text: qsTrId("dashboardGameModeControls")
            color: AppColors.inkMuted
        }
    }
    trailing: Component {
        SettingsButton {}
    }

    Connections {
        target: page.Window.window
        enabled: !page.firstFrameSeen
        function onFrameSwapped() {
            page.firstFrameSeen = true
            modes.autoStart(page.parameters) // qmllint disable unqualified
        }
    }

    function editNetwork(mode, title) {
        const config = modes.networkConfig(mode)
        page.editedMode = mode
        networkEditor.title = title
        networkEditor.host = config.host
        networkEditor.port = config.port
        networkEditor.hostError = ""
        networkEditor.portError = ""
        networkDialog.open()
    }

    Dialog {
        id: networkDialog
        objectName: "networkConfigDialog"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(560, parent ? parent.width - 48 : 560)
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        palette.text: AppColors.ink
        palette.buttonText: AppColors.ink
        palette.windowText: AppColors.ink
        NetworkProtocolConfigEditorDialog {
            id: networkEditor
            width: parent.width
            rules: modes
            onSaved: (host, port) => {
                networkDialog.close()
                modes.saveNetwork(page.editedMode, host, port)
            }
            onCancelled: networkDialog.close()
        }
    }

    FileDownloadDialog {
        download: modes.downloadDialog
        visible: modes.downloadDialog !== null
    }

    MouseEventHandlerConfigEditDialog {
        id: mouseDialog
        parent: Overlay.overlay
        sensitivity: modes.sensitivity
        invert: modes.invert
        rules: modes
        onSaved: (sensitivity, invert) => modes.saveMouse(sensitivity, invert)
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        HandlerCard {
            objectName: "steamVrCard"
            Layout.fillWidth: true
            icon: "\uD83C\uDFAE"
            title: qsTrId("gameModeSteamVr")
            subtitle: modes.steamVrEndpoint
            infoUrl: "/docs/features/steamvr"
            onEdit: modes.editSteamVrConfig()
            onStart: modes.start("steamvr")
            // Below the row when SteamVR's drivers folder was found.
            ColumnLayout {
                objectName: "steamVrActions"
                Layout.fillWidth: true
                visible: modes.steamVrFound
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppColors.outline
                }
                Label {
                    objectName: "steamVrDriverVersion"
                    visible: modes.vrto3dVersion !== ""
                    text: S.fill(qsTrId("gameModeDriverVersion"), [modes.vrto3dVersion])
                    color: AppColors.inkMuted
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    SteamVrActionChip {
                        objectName: "autoLaunchChip"
                        glyph: "\u23FB"
                        text: modes.autoLaunchEnabled ? qsTrId("gameModeDisableAutoLaunch")
                                                      : qsTrId("gameModeEnableAutoLaunch")
                        onClicked: modes.toggleAutoLaunch()
                    }
                    SteamVrActionChip {
                        objectName: "openDriversFolderChip"
                        glyph: "\uD83D\uDCC2"
                        text: qsTrId("gameModeOpenDriversFolder")
                        onClicked: modes.openDriversFolder()
                    }
                    SteamVrActionChip {
                        objectName: "uninstallDriverChip"
                        visible: modes.vrto3dInstalled
                        glyph: "\u2716"
                        text: qsTrId("gameModeUninstallDriver")
                        onClicked: modes.uninstallSteamVrDriver()
                    }
                    SteamVrActionChip {
                        objectName: "installDriverChip"
                        visible: !modes.vrto3dInstalled
                        glyph: "\u2B07"
                        text: qsTrId("gameModeInstallDriver")
                        onClicked: modes.installSteamVrDriver()
                    }
                    SteamVrActionChip {
                        objectName: "checkUpdateChip"
                        visible: modes.vrto3dInstalled
                        glyph: "\u27F3"
                        text: qsTrId("settingsCheckUpdate")
                        onClicked: modes.checkForSteamVrDriverUpdate(true)
                    }
                }
                SteamVrActionChip {
                    objectName: "launchSteamVrChip"
                    Layout.fillWidth: true
                    primary: true
                    glyph: "\uD83D\uDE80"
                    text: qsTrId("gameModeLaunchSteamVr")
                    onClicked: modes.launchSteamVr()
                }
            }
        }
        HandlerCard {
            objectName: "mouseCard"
            Layout.fillWidth: true
            icon: "\uD83D\uDDB1"
            title: qsTrId("gameModeMouseHandler")
            subtitle: S.fill(qsTrId("gameModeSensitivityValue"), [modes.sensitivity])
            onEdit: mouseDialog.open()
            onStart: modes.start("mouse")
        }
        HandlerCard {
            objectName: "openTrackCard"
            Layout.fillWidth: true
            icon: "\uD83D\uDDA7"
            title: qsTrId("gameModeOpentrack")
            subtitle: modes.openTrackEndpoint
            onEdit: page.editNetwork("opentrack", qsTrId("gameModeOpentrackConfigTitle"))
            onStart: modes.start("opentrack")
        }
        HandlerCard {
            objectName: "webxrServerCard"
            Layout.fillWidth: true
            icon: "\uD83C\uDF10"
            title: qsTrId("gameModeWebxrServer")
            subtitle: modes.webSocketEndpoint
            infoUrl: "/docs/features/webxr"
            onEdit: page.editNetwork("webxr", qsTrId("gameModeWebxrConfigTitle"))
            onStart: modes.start("webxr")
        }
    }
}
