import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// Adds one virtual display: a preset resolution, landscape or vertical, a refresh rate the preset
// offers. The page closes with the request once the display is there.
AppContainer {
    id: page
    objectName: "AddVirtualDisplays"
    property string screenName
    edgeToEdge: true

    AddVirtualDisplaysState {
        id: adding
        onAdded: request => Router.pop(request)
    }

    subtitle: Component {
        Label {
            text: qsTrId("dashboardSelectResolutionSubtitle")
            color: AppColors.inkMuted
        }
    }

    ColumnLayout {
        x: 16
        width: parent.width - 32
        spacing: 8

        Label {
            text: qsTrId("virtualDisplayResolution")
            font.bold: true
            color: AppColors.ink
        }
        DisplayResolutionPicker {
            Layout.fillWidth: true
            onResolutionChosen: preset => adding.choosePreset(preset.index)
        }
        Label {
            text: qsTrId("virtualDisplayOrientation")
            font.bold: true
            color: AppColors.ink
        }
        ButtonGroup { id: orientation }
        RowLayout {
            spacing: 0
            Button {
                objectName: "landscapeButton"
                checkable: true
                checked: !adding.portrait
                highlighted: checked
                Material.accent: AppColors.violet600
                ButtonGroup.group: orientation
                text: qsTrId("virtualDisplayLandscape")
                onClicked: adding.portrait = false
            }
            Button {
                objectName: "verticalButton"
                checkable: true
                checked: adding.portrait
                highlighted: checked
                Material.accent: AppColors.violet600
                ButtonGroup.group: orientation
                text: qsTrId("virtualDisplayVertical")
                onClicked: adding.portrait = true
            }
        }
        Label {
            objectName: "displaySizeText"
            visible: adding.hasPreset
            text: S.fill(qsTrId("virtualDisplayDisplaySize"),
                         [String(adding.displayWidth), String(adding.displayHeight)])
            font.pixelSize: 12
            color: AppColors.inkMuted
        }
        Label {
            Layout.topMargin: 18
            text: qsTrId("virtualDisplayRefreshRate")
            font.bold: true
            color: AppColors.ink
        }
        MyDropdown {
            objectName: "refreshRateDropdown"
            Layout.fillWidth: true
            items: adding.refreshRates
            value: adding.refreshRate
            itemLabel: rate => S.fill(qsTrId("virtualDisplayHz"), [String(rate)])
            onChosen: rate => adding.refreshRate = rate
        }
        Button {
            objectName: "addVirtualMonitorButton"
            Layout.topMargin: 24
            Layout.fillWidth: true
            highlighted: true
            Material.accent: AppColors.violet600
            text: qsTrId("dashboardAddVirtualMonitor")
            onClicked: adding.addDisplay()
        }
    }
}
