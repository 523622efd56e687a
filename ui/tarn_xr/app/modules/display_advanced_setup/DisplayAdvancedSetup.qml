import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The custom set-up: the displays to show (virtual desktops added here, listed monitors switched
// on below), an optional saved set-up, and the launch.
Item {
    id: panel
    objectName: "displayAdvancedSetup"
    property var device

    implicitHeight: column.implicitHeight + 32

    AdvancedSetupState { id: advanced }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: panel.width - 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ToolButton {
                objectName: "refreshDesktopsButton"
                text: "\u21BB"
                font.pixelSize: 20
                onClicked: advanced.refreshMonitors()
            }
            Label {
                objectName: "desktopsTitle"
                text: qsTrId("arDesktops")
                font.bold: true
                font.pixelSize: 16
                color: AppColors.ink
                TapHandler { onTapped: advanced.refreshMonitors() }
            }
            Item { Layout.fillWidth: true }
            ConnectOrvaleButton {
                onConnect: advanced.connectOrvale()
            }
        }

        OrvaleButtons {
            Layout.fillWidth: true
            buttonTypes: ["addDesktop", "pickTarget", "removeAll", "imuFilter"]
            hideGlassesSettings: false
        }

        DisplaySetupSelector {
            Layout.fillWidth: true
            onSetupChosen: setup => advanced.chooseSetup(setup)
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.outline
        }

        Label {
            objectName: "addDisplayOrTarget"
            Layout.fillWidth: true
            visible: !advanced.hasMonitors
            text: qsTrId("arAddDisplayOrTarget")
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        Button {
            objectName: "addFirstDesktopButton"
            Layout.topMargin: 16
            visible: !advanced.hasMonitors
            text: "\u2795  " + qsTrId("dashboardAddFirstDesktop")
            onClicked: advanced.addMonitor()
        }
        MonitorItems {
            Layout.fillWidth: true
            visible: advanced.hasMonitors
        }
    }
}
