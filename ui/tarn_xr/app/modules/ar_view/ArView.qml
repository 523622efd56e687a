import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// Places PC displays in the glasses: the glasses' own display is chosen first (not for OpenXR),
// then the basic or the advanced set-up panel; the engine stops when the view goes.
AppContainer {
    id: page
    objectName: "ArView"
    property string screenName
    property var device
    // "advanced" for the custom set-up; anything else is the basic one.
    property string setup: "basic"
    readonly property alias view: view

    edgeToEdge: true
    headerPadding: 24

    ArViewState { id: view }

    title: Component {
        Label {
            objectName: "arViewTitle"
            text: S.fill(qsTrId("arDeviceConnected"), [page.view.deviceName]) // qmllint disable unqualified
            color: "white"
            font.bold: true
            font.pixelSize: 20
        }
    }
    trailing: Component { SettingsButton {} }
    bottomAction: Component { DisconnectButton {} }
    subtitle: Component {
        ItemDelegate {
            objectName: "launchTargetCard"
            visible: page.view.showLaunchTarget // qmllint disable unqualified
            padding: 12
            implicitHeight: visible ? implicitContentHeight + topPadding + bottomPadding : 0
            onClicked: page.view.setSelectedDisplay(null) // qmllint disable unqualified
            background: Rectangle {
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.06)
                border.color: AppColors.outline
            }
            contentItem: RowLayout {
                spacing: 12
                Label { text: "\u270E"; font.pixelSize: 20; color: AppColors.ink }
                ColumnLayout {
                    spacing: 2
                    Label {
                        objectName: "launchTargetName"
                        text: S.fill(qsTrId("arOrvaleDesktop"), [page.view.displayName]) // qmllint disable unqualified
                        font.bold: true
                        color: AppColors.ink
                    }
                    Label {
                        text: qsTrId("arTapToChangeLaunchTarget")
                        color: AppColors.inkMuted
                    }
                }
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        RectangleCardWhite {
            objectName: "calibrationCard"
            visible: view.calibrating
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            padding: 16
            RowLayout {
                width: parent.width
                spacing: 12
                Label { text: "\u25C9"; font.pixelSize: 22; color: AppColors.ink }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { text: qsTrId("arCalibrating"); font.bold: true; color: AppColors.ink }
                    Label { text: qsTrId("arCalibrateFlatSurface"); color: AppColors.inkMuted }
                }
                BusyIndicator {
                    running: view.calibrating
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
            }
        }

        // The display chooser, made while it shows (it lists the displays when it appears).
        Loader {
            visible: view.showChooser
            active: view.showChooser
            Layout.fillWidth: true
            sourceComponent: DisplaySelectionWidget {
                onSelected: window => view.setSelectedDisplay(window)
            }
        }

        Rectangle {
            objectName: "setupCard"
            visible: !view.showChooser
            Layout.fillWidth: true
            implicitHeight: setupPanel.implicitHeight
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.06)
            border.color: Qt.rgba(1, 1, 1, 0.14)
            Loader {
                id: setupPanel
                width: parent.width
                active: !view.showChooser
                sourceComponent: page.setup === "advanced" ? advancedSetup : basicSetup
            }
        }
    }

    Component {
        id: basicSetup
        DisplayBasicSetup {}
    }
    Component {
        id: advancedSetup
        DisplayAdvancedSetup {
            device: page.device // qmllint disable unqualified
        }
    }
}
