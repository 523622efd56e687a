pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// VRto3D's "default_config.json" with the SteamVR endpoint: sections of fields, switches and
// drop-downs, the SteamVR display, the user settings; Save, Reload, the folder and Reset in the
// actions panel. Leaving the page drops what was not saved.
Item {
    id: page
    objectName: "VrTo3dConfigManager"
    property string screenName
    property var device
    property string host: "127.0.0.1"
    property int port: 4242

    VrTo3dConfigState { id: config }
    // The endpoint editor's checks.
    GamingModeState { id: rules }

    // The state's maps by a key named in a binding.
    function switchOn(key: string): bool { return config.switches[key] }
    function choice(key: string): string { return config.choices[key] }

    function saveConfig() {
        endpointEditor.saveConfig()
        config.saveConfig()
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.surface
    }

    RowLayout {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        ToolButton {
            objectName: "backButton"
            text: "\u2190"
            font.pixelSize: 20
            onClicked: Router.pop()
        }
        Label {
            Layout.fillWidth: true
            text: qsTrId("gameModeSteamVrConfigTitle")
            font.bold: true
            font.pixelSize: 20
            color: AppColors.ink
        }
        ToolButton {
            objectName: "vrto3dSaveButton"
            text: "\uD83D\uDCBE"
            ToolTip.text: qsTrId("gameModeSaveConfig")
            ToolTip.visible: hovered
            onClicked: page.saveConfig()
        }
        ToolButton {
            objectName: "vrto3dMenuButton"
            text: "\u22EE"
            onClicked: actions.open()
        }
    }

    BusyIndicator {
        objectName: "vrto3dLoading"
        anchors.centerIn: parent
        visible: config.loading
        running: visible
    }

    Flickable {
        id: list
        objectName: "vrto3dConfigList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: !config.loading
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: list.width - 12
            spacing: 12

            RectangleCard {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("gameModeVrto3dNote")
                    wrapMode: Text.Wrap
                    color: AppColors.ink
                }
                RowLayout {
                    Button {
                        flat: true
                        text: qsTrId("gameModeVrto3dDocs")
                        onClicked: Qt.openUrlExternally(config.driverDocsUrl)
                    }
                    Button {
                        flat: true
                        text: qsTrId("gameModeVrto3dInstallHint")
                        onClicked: SupportLinks.openDocsPage("/docs/features/steamvr")
                    }
                }
            }

            ConfigSection {
                objectName: "steamVrSection"
                Layout.fillWidth: true
                icon: "\uD83C\uDFAE"
                title: qsTrId("gameModeSteamVrSettings")
                ConfigSwitch {
                    objectName: "autoLaunch"
                    label: qsTrId("gameModeAutoLaunchTarnxr")
                    checked: page.switchOn("auto_launch")
                    onToggled: on => config.setSwitch("auto_launch", on)
                }
                RectangleCard {
                    objectName: "steamVrDisplayCard"
                    Layout.fillWidth: true
                    TapHandler { onTapped: config.selectDisplayForSteamVr() }
                    Label {
                        text: qsTrId("gameModeDisplayForSteamVr")
                        font.bold: true
                        color: AppColors.ink
                    }
                    Label {
                        objectName: "steamVrDisplayText"
                        Layout.fillWidth: true
                        text: config.displayCardText
                        wrapMode: Text.Wrap
                        color: AppColors.inkMuted
                    }
                }
                NetworkProtocolConfigEditorDialog {
                    id: endpointEditor
                    Layout.fillWidth: true
                    hideButtons: true
                    rules: rules
                    host: page.host
                    port: String(page.port)
                    onSaved: (host, port) => config.endpointChanged(host, port)
                }
            }

            ConfigSection {
                Layout.fillWidth: true
                icon: "\uD83D\uDDA5"
                title: qsTrId("gameModeWindowRenderSettings")
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    Repeater {
                        model: [
                            { key: "render_width", label: "gameModeRenderWidth", hint: "1920" },
                            { key: "render_height", label: "gameModeRenderHeight", hint: "1080" }
                        ]
                        delegate: ConfigNumberField {
                            required property var modelData
                            objectName: modelData.key
                            Layout.preferredWidth: 1
                            label: qsTrId(modelData.label)
                            hint: modelData.hint
                            text: config.fields[modelData.key]
                            onEdited: text => config.setField(modelData.key, text)
                        }
                    }
                }
            }

            ConfigSection {
                Layout.fillWidth: true
                icon: "\uD83D\uDC53"
                title: qsTrId("gameModeDisplaySettings")
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    Repeater {
                        model: [
                            { key: "aspect_ratio", label: "gameModeAspectRatio", hint: "1.77778", real: true },
                            { key: "fov", label: "arFov", hint: "90.0", real: true },
                            { key: "depth", label: "gameModeDepth", hint: "0.4", real: true },
                            { key: "convergence", label: "gameModeConvergence", hint: "4.0", real: true },
                            { key: "display_latency", label: "gameModeDisplayLatency", hint: "0.011", real: true },
                            { key: "display_frequency", label: "gameModeDisplayFrequency", hint: "60.0", real: true },
                            { key: "display_index", label: "gameModeDisplayIndex", hint: "0", real: false }
                        ]
                        delegate: ConfigNumberField {
                            required property var modelData
                            objectName: modelData.key
                            Layout.preferredWidth: 1
                            label: qsTrId(modelData.label)
                            hint: modelData.hint
                            isDouble: modelData.real
                            text: config.fields[modelData.key]
                            onEdited: text => config.setField(modelData.key, text)
                        }
                    }
                }
            }

            ConfigSection {
                Layout.fillWidth: true
                icon: "\u2699"
                title: qsTrId("gameModeFeatureToggles")
                Repeater {
                    model: [
                        { key: "async_enable", label: "gameModeAsyncEnable" },
                        { key: "disable_hotkeys", label: "gameModeDisableHotkeys" },
                        { key: "tab_enable", label: "gameModeTabEnable" },
                        { key: "reverse_enable", label: "gameModeReverseEnable" },
                        { key: "vd_fsbs_hack", label: "gameModeVdFsbsHack" },
                        { key: "dash_enable", label: "gameModeDashEnable" },
                        { key: "auto_focus", label: "gameModeAutoFocus" }
                    ]
                    delegate: ConfigSwitch {
                        required property var modelData
                        objectName: modelData.key
                        label: qsTrId(modelData.label)
                        checked: config.switches[modelData.key]
                        onToggled: on => config.setSwitch(modelData.key, on)
                    }
                }
            }

            ConfigSection {
                objectName: "controllerSection"
                Layout.fillWidth: true
                icon: "\uD83C\uDFAE"
                title: qsTrId("gameModeControllerSettings")
                ConfigSwitch {
                    objectName: "pitch_enable"
                    label: qsTrId("gameModePitchEnable")
                    checked: page.switchOn("pitch_enable")
                    onToggled: on => config.setSwitch("pitch_enable", on)
                }
                ConfigSwitch {
                    objectName: "yaw_enable"
                    label: qsTrId("gameModeYawEnable")
                    checked: page.switchOn("yaw_enable")
                    onToggled: on => config.setSwitch("yaw_enable", on)
                }
                ConfigKeyDropdown {
                    objectName: "pose_reset_key"
                    label: qsTrId("gameModePoseResetKey")
                    options: config.keyOptions(page.choice("pose_reset_key"))
                    value: page.choice("pose_reset_key")
                    onChosen: value => config.setChoice("pose_reset_key", value)
                }
                ConfigKeyDropdown {
                    objectName: "ctrl_toggle_key"
                    label: qsTrId("gameModeCtrlToggleKey")
                    options: config.keyOptions(page.choice("ctrl_toggle_key"))
                    value: page.choice("ctrl_toggle_key")
                    onChosen: value => config.setChoice("ctrl_toggle_key", value)
                }
                ConfigKeyDropdown {
                    objectName: "ctrl_toggle_type"
                    label: qsTrId("gameModeCtrlToggleType")
                    options: config.typeOptions(page.choice("ctrl_toggle_type"))
                    value: page.choice("ctrl_toggle_type")
                    onChosen: value => config.setChoice("ctrl_toggle_type", value)
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    Repeater {
                        model: [
                            { key: "pitch_radius", label: "gameModePitchRadius", hint: "0.0" },
                            { key: "ctrl_deadzone", label: "gameModeCtrlDeadzone", hint: "0.05" },
                            { key: "ctrl_sensitivity", label: "gameModeCtrlSensitivity", hint: "1.0" }
                        ]
                        delegate: ConfigNumberField {
                            required property var modelData
                            objectName: modelData.key
                            Layout.preferredWidth: 1
                            label: qsTrId(modelData.label)
                            hint: modelData.hint
                            isDouble: true
                            text: config.fields[modelData.key]
                            onEdited: text => config.setField(modelData.key, text)
                        }
                    }
                }
            }

            ConfigSection {
                objectName: "userSettingsSection"
                Layout.fillWidth: true
                icon: "\uD83D\uDC64"
                title: qsTrId("gameModeUserSettings")
                // By count, so that an edit never makes the cards anew (their folds and focus stay).
                Repeater {
                    model: config.userSettingCount
                    delegate: UserSettingCard {
                        id: card
                        Layout.fillWidth: true
                        entry: config.userSettings[card.index]
                        config: config
                    }
                }
                Button {
                    objectName: "addUserSettingButton"
                    text: "+ " + qsTrId("gameModeAddUserSetting")
                    onClicked: config.addUserSetting()
                }
            }
        }
    }

    Drawer {
        id: actions
        objectName: "vrto3dActions"
        edge: Qt.RightEdge
        Material.theme: Material.Dark
        width: Math.min(360, page.width * 0.8)
        height: page.height
        background: Rectangle { color: AppColors.surface }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("commonActions")
                    font.bold: true
                    font.pixelSize: 18
                    color: AppColors.ink
                }
                ToolButton {
                    text: "\u2716"
                    ToolTip.text: qsTrId("actionClose")
                    ToolTip.visible: hovered
                    onClicked: actions.close()
                }
            }
            Repeater {
                model: [
                    { name: "actionSave", title: "gameModeSaveConfig", text: "gameModeSaveConfigDesc" },
                    { name: "actionReload", title: "gameModeReloadConfig", text: "gameModeReloadConfigDesc" },
                    { name: "actionFolder", title: "gameModeOpenConfigFolder", text: "gameModeOpenConfigFolderDesc" },
                    { name: "actionReset", title: "gameModeResetToDefaults", text: "gameModeResetToDefaultsDesc" }
                ]
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    objectName: modelData.name
                    Layout.fillWidth: true
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label {
                            text: qsTrId(row.modelData.title)
                            font.bold: true
                            color: row.modelData.name === "actionReset" ? AppColors.warning : AppColors.ink
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTrId(row.modelData.text)
                            wrapMode: Text.Wrap
                            color: AppColors.inkMuted
                        }
                    }
                    onClicked: {
                        actions.close()
                        if (modelData.name === "actionSave") page.saveConfig()
                        else if (modelData.name === "actionReload") config.loadConfig()
                        else if (modelData.name === "actionFolder") config.openConfigFolder()
                        else resetDialog.open()
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Dialog {
        id: resetDialog
        objectName: "resetConfigDialog"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        background: Rectangle {
            color: AppColors.surface
            radius: 12
        }
        Material.theme: Material.Dark
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        ColumnLayout {
            spacing: 12
            Label {
                text: qsTrId("gameModeResetConfigTitle")
                font.bold: true
                font.pixelSize: 18
                color: AppColors.ink
            }
            Label {
                text: qsTrId("gameModeResetConfigConfirm")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    objectName: "resetCancelButton"
                    flat: true
                    text: qsTrId("actionCancel")
                    onClicked: resetDialog.reject()
                }
                Button {
                    objectName: "resetConfirmButton"
                    text: qsTrId("actionReset")
                    Material.foreground: AppColors.warning
                    onClicked: resetDialog.accept()
                }
            }
        }
        onAccepted: config.resetToDefaults()
    }
}
