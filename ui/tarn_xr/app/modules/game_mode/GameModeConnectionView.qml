import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// One running server mode: the engine started headless after the first frame, the glasses and
// calibration it reports, the commands, and Stop Handler. Leaving the screen stops the engine.
AppContainer {
    id: page
    objectName: "GameModeConnectionView"
    property string screenName
    property var device
    property string mode
    property var serverArgs: []
    property string modeTitle
    property string modeIcon
    property bool started: false

    GameModeConnectionState {
        id: connection
        mode: page.mode
        serverArgs: page.serverArgs
    }

    title: Component {
        Label {
            text: NativeBridgeService.selectedDevice ? NativeBridgeService.selectedDevice.name : ""
            font.bold: true
            font.pixelSize: 22
            color: "white"
        }
    }
    subtitle: Component {
        Label {
            text: page.modeTitle // qmllint disable unqualified
            color: AppColors.inkMuted
        }
    }
    trailing: Component {
        SettingsButton {}
    }

    Connections {
        target: page.Window.window
        enabled: !page.started
        function onFrameSwapped() {
            page.started = true
            connection.startConnection() // qmllint disable unqualified
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        RectangleCard {
            Layout.fillWidth: true
            spacing: 16

            // Header with the status chip.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Label { text: page.modeIcon; font.pixelSize: 24 }
                Label {
                    Layout.fillWidth: true
                    text: page.modeTitle
                    font.bold: true
                    font.pixelSize: 18
                    color: AppColors.ink
                }
                Rectangle {
                    radius: 12
                    implicitWidth: chip.implicitWidth + 20
                    implicitHeight: chip.implicitHeight + 8
                    color: connection.connected ? "#1E3A8A" : "#7C2D12"
                    Label {
                        id: chip
                        objectName: "statusChip"
                        anchors.centerIn: parent
                        text: connection.connected ? "\uD83D\uDDA5 " + qsTrId("commonConnected")
                                                   : "\uD83D\uDD0D " + qsTrId("commonConnecting")
                        color: connection.connected ? "#93C5FD" : "#FDBA74"
                    }
                }
            }

            // Calibration heading with its badge.
            RowLayout {
                Layout.fillWidth: true
                Label { text: "\uD83C\uDF9A"; font.pixelSize: 18 }
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("gameModeCalibration")
                    font.bold: true
                    color: AppColors.ink
                }
                Label {
                    objectName: "calibrationBadge"
                    visible: connection.connected
                    text: connection.calibrated ? "\u2714 " + qsTrId("gameModeCalibrated")
                                                : "\u24D8 " + qsTrId("gameModeNotCalibrated")
                    color: connection.calibrated ? AppColors.successInk : "#FB923C"
                }
            }

            // Waiting panel.
            RowLayout {
                objectName: "waitingPanel"
                visible: !connection.connected
                spacing: 10
                BusyIndicator { implicitWidth: 24; implicitHeight: 24; running: parent.visible }
                Label {
                    objectName: "waitingText"
                    text: qsTrId(connection.waitingKey)
                    color: AppColors.inkMuted
                }
            }

            // Progress panel.
            ColumnLayout {
                objectName: "progressPanel"
                Layout.fillWidth: true
                visible: connection.connected && connection.calibrating
                spacing: 8
                RowLayout {
                    Label { text: "\u23F1"; font.pixelSize: 18 }
                    Label { text: qsTrId("arCalibrating"); font.bold: true; color: AppColors.ink }
                    Item { Layout.fillWidth: true }
                    Label {
                        objectName: "calibrationPercent"
                        text: connection.percent
                        color: AppColors.ink
                    }
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTrId("gameModeCalibratingHint")
                    color: AppColors.inkMuted
                }
                ProgressBar { Layout.fillWidth: true; value: connection.progress }
                Button {
                    objectName: "stopCalibrationButton"
                    text: "\u25A0 " + qsTrId("gameModeStopCalibration")
                    palette.buttonText: AppColors.error
                    onClicked: connection.stopCalibration()
                }
            }

            // Ready panel.
            ColumnLayout {
                objectName: "readyPanel"
                Layout.fillWidth: true
                visible: connection.connected && !connection.calibrating
                spacing: 8
                RowLayout {
                    Label { text: connection.calibrated ? "\u2714" : "?"; font.pixelSize: 18; color: AppColors.ink }
                    Label {
                        text: connection.calibrated ? qsTrId("gameModeCalibrationComplete")
                                                    : qsTrId("gameModeReadyToCalibrate")
                        font.bold: true
                        color: AppColors.ink
                    }
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: connection.calibrated ? qsTrId("gameModeCalibrationCompleteDesc")
                                                : qsTrId("gameModeReadyToCalibrateDesc")
                    color: AppColors.inkMuted
                }
                Button {
                    objectName: "calibrationButton"
                    Layout.fillWidth: true
                    text: connection.calibrated ? "\u21BB " + qsTrId("gameModeResetCalibration")
                                                : "\u25B6 " + qsTrId("gameModeStartCalibration")
                    onClicked: connection.calibrated ? connection.resetCalibration()
                                                     : connection.startCalibration()
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Button {
                        objectName: "recenterButton"
                        text: qsTrId("arRecenter")
                        onClicked: connection.recenter()
                    }
                    Button {
                        objectName: "headTrackingButton"
                        text: qsTrId("imuHeadTrackingTitle")
                        onClicked: Router.push("ImuFilterSelectionView", {})
                    }
                    Button {
                        objectName: "hotkeysButton"
                        text: qsTrId("hotkeyHotkeys")
                        onClicked: Router.push("ManageHotkey", {})
                    }
                }
            }
        }

        // The glasses' tracking settings while connected, below the calibration card.
        GlassesSettings {
            objectName: "glassesSettingsPanel"
            visible: connection.connected
            Layout.fillWidth: true
            embedded: true
            showHeader: true
            showPause3Dof: false
            showFov: false
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTrId("gameModeStopHandlerHint")
            color: AppColors.inkMuted
        }
        Button {
            objectName: "stopHandlerButton"
            text: "\u25A0 " + qsTrId("gameModeStopHandler")
            palette.buttonText: AppColors.error
            onClicked: connection.stopHandler()
        }
    }
}
