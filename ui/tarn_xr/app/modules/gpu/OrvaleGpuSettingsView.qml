pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The GPU page: the engine's graphics back end, its Dx12 shader compiler (dimmed while Vulkan
// is chosen, still selectable) and the low-power GPU, stored for the engine's next start.
SettingsPage {
    id: page
    objectName: "OrvaleGpuSettingsView"
    property string screenName
    heading: qsTrId("settingsGpuBackend")

    GpuSettingsState { id: gpu }
    ButtonGroup { id: backends }
    ButtonGroup { id: compilers }

    Label {
        Layout.fillWidth: true
        text: qsTrId("settingsGpuBackendDesc")
        wrapMode: Text.Wrap
        color: AppColors.ink
    }
    Repeater {
        model: [
            { value: "auto", label: "settingsGpuAuto" },
            { value: "dx12", label: "settingsGpuDx12" },
            { value: "vulkan", label: "settingsGpuVulkan" }
        ]
        delegate: GpuChoiceCard {
            required property var modelData
            objectName: "backend_" + modelData.value
            label: qsTrId(modelData.label)
            group: backends
            selected: gpu.backend === modelData.value
            onChosen: gpu.backend = modelData.value
        }
    }

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: qsTrId("settingsDx12CompilerTitle")
        font.pixelSize: 16
        font.bold: true
        color: AppColors.ink
    }
    Label {
        Layout.fillWidth: true
        text: qsTrId("settingsDx12CompilerDesc")
        wrapMode: Text.Wrap
        color: AppColors.inkMuted
    }
    ColumnLayout {
        objectName: "compilerGroup"
        Layout.fillWidth: true
        spacing: 8
        opacity: gpu.compilerDimmed ? 0.55 : 1
        Repeater {
            model: [
                { value: "fxc", label: "settingsDx12Fxc", description: "settingsDx12FxcDesc" },
                { value: "dxc", label: "settingsDx12Dxc", description: "settingsDx12DxcDesc" }
            ]
            delegate: GpuChoiceCard {
                required property var modelData
                objectName: "compiler_" + modelData.value
                label: qsTrId(modelData.label)
                description: qsTrId(modelData.description)
                group: compilers
                selected: gpu.compiler === modelData.value
                onChosen: gpu.compiler = modelData.value
            }
        }
    }

    SettingsSection {
        Layout.topMargin: 16
        SettingsTile {
            objectName: "lowPowerTile"
            glyph: "\uD83D\uDD0B"
            title: qsTrId("settingsLowPowerGpuTitle")
            subtitle: qsTrId("settingsLowPowerGpuDesc")
            switchable: true
            isOn: gpu.lowPower
            onSwitched: on => gpu.lowPower = on
        }
    }
}
