pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The glasses' head-tracking settings as the running engine keeps them: shown once the engine has
// reported them, every edit sent whole at once, each report taken as the truth. A full page with
// its app bar, or embedded in another screen at the height of its content.
Item {
    id: panel
    objectName: "GlassesSettings"
    property string screenName
    property bool embedded: false
    property bool showHeader: true
    property bool showPause3Dof: true
    property bool showFov: true
    readonly property alias settings: settings
    // Once, after the first frame: the basic set-up keeps the state for its own Reset.
    signal stateReady(GlassesSettingsState state)

    implicitHeight: embedded ? content.implicitHeight : 0

    GlassesSettingsState { id: settings }

    Rectangle {
        anchors.fill: parent
        visible: !panel.embedded
        color: AppColors.background
    }

    Connections {
        id: firstFrame
        target: panel.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            panel.stateReady(settings)
        }
    }

    ToolBar {
        id: appBar
        visible: !panel.embedded
        width: parent.width
        height: visible ? implicitHeight : 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("dashboardGlassesSettings")
                font.pixelSize: 18
                color: AppColors.ink
            }
            ToolButton {
                objectName: "resetButton"
                text: qsTrId("actionReset")
                onClicked: settings.resetDefaults()
            }
        }
    }

    Flickable {
        objectName: "settingsList"
        anchors.fill: parent
        anchors.topMargin: appBar.height
        interactive: !panel.embedded
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: !panel.embedded
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: !panel.embedded }

        ColumnLayout {
            id: content
            x: panel.embedded ? 0 : 16
            width: parent.width - 2 * x
            spacing: 12

            Item { visible: !panel.embedded; implicitHeight: 4 }

            Label {
                objectName: "offlineHint"
                Layout.fillWidth: true
                visible: !settings.connected
                text: qsTrId("arGlassesSettingsOfflineHint")
                wrapMode: Text.Wrap
                color: AppColors.inkMuted
            }

            BusyIndicator {
                objectName: "waitingForReport"
                Layout.alignment: Qt.AlignHCenter
                visible: settings.connected && !settings.hasState && !settings.noSettings
                running: visible
            }

            Label {
                objectName: "noSettingsText"
                Layout.fillWidth: true
                visible: settings.connected && settings.noSettings
                text: qsTrId("arGlassesSettingsNone")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppColors.inkMuted
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: settings.connected && settings.hasState
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    visible: panel.embedded && panel.showHeader
                    Label { text: "\uD83D\uDC53"; font.pixelSize: 20 }
                    Label {
                        Layout.fillWidth: true
                        text: qsTrId("dashboardGlassesSettings")
                        font.bold: true
                        font.pixelSize: 16
                        color: AppColors.ink
                    }
                    Button {
                        objectName: "headerResetButton"
                        text: "\u21BB " + qsTrId("actionReset")
                        flat: true
                        onClicked: settings.resetDefaults()
                    }
                }

                SettingsCard {
                    objectName: "pauseCard"
                    visible: panel.showPause3Dof
                    title: qsTrId("arPause3dof")
                    description: qsTrId("arPause3dofDesc")
                    trailing: Switch {
                        objectName: "pauseSwitch"
                        checked: settings.pause3Dof
                        onToggled: settings.setPause3Dof(checked)
                    }
                }

                SettingsCard {
                    objectName: "fovCard"
                    visible: panel.showFov
                    title: qsTrId("arFov")
                    description: qsTrId("arFovDesc")
                    trailing: Label {
                        objectName: "fovValue"
                        text: Math.round(settings.cameraFov) + "\u00B0"
                        font.bold: true
                        color: AppColors.ink
                    }
                    Slider {
                        objectName: "fovSlider"
                        width: parent.width
                        from: 5
                        to: 120
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: settings.cameraFov
                        onMoved: settings.setCameraFov(Math.round(value))
                        ToolTip.visible: pressed
                        ToolTip.text: Math.round(value) + "\u00B0"
                    }
                }

                SettingsCard {
                    objectName: "sensitivityCard"
                    title: qsTrId("arSensitivity")
                    description: qsTrId("arSensitivityDesc")
                    Repeater {
                        model: [{ axis: "yaw", text: "commonYaw" }, { axis: "pitch", text: "commonPitch" },
                                { axis: "roll", text: "commonRoll" }, { axis: "all", text: "commonAll" }]
                        delegate: AxisSensitivitySlider {
                            required property var modelData
                            objectName: "sensitivity_" + modelData.axis
                            enabled: settings.connected
                            label: qsTrId(modelData.text)
                            value: settings.sensitivities[modelData.axis] ?? 0
                            hasInvert: modelData.axis !== "all"
                            inverted: settings.inverted[modelData.axis] ?? false
                            onMoved: (value) => settings.setSensitivity(modelData.axis, value)
                            onInvertToggled: (inverted) => settings.setInverted(modelData.axis, inverted)
                        }
                    }
                }

                SettingsCard {
                    objectName: "axisPairingCard"
                    title: qsTrId("arAxisPairing")
                    AxisPairing {
                        width: parent.width
                        settings: settings
                        enabled: settings.connected
                    }
                }

                Item { visible: !panel.embedded; implicitHeight: 8 }
            }
        }
    }
}
