import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The receiving end of a remote gamepad: the virtual pad's driver gate, then the UDP server
// that feeds one virtual Xbox 360 pad while the screen is open.
AppContainer {
    id: page
    objectName: "GamepadView"
    property string screenName
    property bool started: false

    GamepadState { id: pad }

    title: Component {
        Label {
            text: qsTrId("gamepadTitle")
            font.bold: true
            font.pixelSize: 22
            color: AppColors.ink
        }
    }
    subtitle: Component {
        Label {
            objectName: "gamepadSubtitle"
            text: qsTrId(pad.subtitleKey) // qmllint disable unqualified
            color: AppColors.inkMuted
            wrapMode: Text.Wrap
        }
    }

    Connections {
        target: page.Window.window
        enabled: !page.started
        function onFrameSwapped() {
            page.started = true
            pad.start() // qmllint disable unqualified
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        BusyIndicator {
            objectName: "gamepadLoading"
            Layout.alignment: Qt.AlignHCenter
            visible: pad.gate === "loading"
            running: visible
        }

        Label {
            objectName: "gamepadUnsupported"
            Layout.fillWidth: true
            visible: pad.gate === "unsupported"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTrId("gamepadUnsupportedPlatform")
            color: AppColors.ink
        }

        // The install body.
        ColumnLayout {
            objectName: "gamepadInstallBody"
            Layout.fillWidth: true
            visible: pad.gate === "installRequired"
            spacing: 12
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTrId("gamepadDriverMissing")
                color: AppColors.ink
            }
            Button {
                objectName: "gamepadInstallButton"
                enabled: !pad.busy
                text: pad.busy ? "\u231B" : "\u2B07  " + qsTrId("gamepadInstallDriver")
                onClicked: pad.launchInstaller()
            }
            Button {
                objectName: "gamepadCheckAgainButton"
                enabled: !pad.busy && !pad.recheckingDriver
                text: pad.recheckingDriver ? "\u231B" : "\u21BB  " + qsTrId("actionCheckAgain")
                onClicked: pad.probeDriver(false)
            }
        }

        // The ready body.
        ColumnLayout {
            objectName: "gamepadReadyBody"
            Layout.fillWidth: true
            visible: pad.gate === "ready"
            spacing: 12

            RectangleCard {
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Label {
                        objectName: "gamepadDriverMark"
                        text: pad.recordingOnly ? "\u26A0" : "\u2714"
                        font.pixelSize: 22
                        color: pad.recordingOnly ? AppColors.warning : AppColors.successInk
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            text: qsTrId("gamepadDriverLabel")
                            font.bold: true
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "gamepadDriverVersion"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            wrapMode: pad.recordingOnly ? Text.Wrap : Text.NoWrap
                            text: pad.recordingOnly ? S.fill(qsTrId("gamepadNoDevice"), [pad.driverFile])
                                                    : S.fill(qsTrId("commonVersion"), [pad.driverVersion])
                            color: AppColors.inkMuted
                        }
                    }
                    ToolButton {
                        objectName: "gamepadDriverManagerButton"
                        enabled: !pad.busy && !pad.recheckingDriver
                        text: "\u2699"
                        onClicked: pad.launchInstaller()
                    }
                    ToolButton {
                        objectName: "gamepadRecheckButton"
                        enabled: !pad.busy && !pad.recheckingDriver
                        text: pad.recheckingDriver ? "\u231B" : "\u21BB"
                        onClicked: pad.probeDriver(false)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                KInputTextField {
                    objectName: "gamepadHostField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    label: qsTrId("commonHost")
                    hint: qsTrId("gamepadHostHint")
                    text: pad.host
                    onTextChanged: pad.host = text
                }
                KInputTextField {
                    objectName: "gamepadPortField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    label: qsTrId("commonPort")
                    hint: "5000"
                    keyboardType: "number"
                    text: pad.port
                    onTextChanged: pad.port = text
                }
            }

            Button {
                objectName: "gamepadServerButton"
                Layout.fillWidth: true
                enabled: !pad.busy
                text: pad.serverRunning ? "\u25A0  " + qsTrId("gamepadStopServer")
                                        : "\uD83D\uDCE1  " + qsTrId("gamepadStartServer")
                onClicked: pad.serverRunning ? pad.stopServer() : pad.startServer()
            }
        }
    }
}
