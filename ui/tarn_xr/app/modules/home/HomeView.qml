import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The home screen: the glasses found, or a note to connect them, and the devices that need no
// glasses in the bottom bar.
AppContainer {
    id: page
    objectName: "HomeView"
    property string screenName

    HomeState { id: home }

    // The frame's loaders build these inside this page's context.
    trailing: Component {
        // Home follows the preferences changed there once the page closes.
        SettingsButton {
            onClosed: home.reload() // qmllint disable unqualified
        }
    }

    bottomAction: Component {
        RowLayout {
            spacing: 8
            Button {
                objectName: home.useRemote ? "useWithRemoteButton" : "tryWithoutGlassesButton" // qmllint disable unqualified
                flat: false
                text: home.useRemote ? qsTrId("homeUseWithRemote") : qsTrId("homeTryWithoutGlasses") // qmllint disable unqualified
                onClicked: home.useRemote ? home.connectRemoteDevice() : home.tryWithoutGlasses() // qmllint disable unqualified
            }
            Button {
                objectName: "connectOpenXrButton"
                visible: home.useOpenXr // qmllint disable unqualified
                text: qsTrId("homeConnectOpenXr")
                onClicked: home.connectOpenXRDevice() // qmllint disable unqualified
            }
            Button {
                objectName: "moreButton"
                visible: Capabilities.needsMoreDashboard
                icon.source: ""
                text: "\u22EF " + qsTrId("actionMore")
                onClicked: Router.push("MoreDashboard", {})
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "\uD83D\uDC53"
            font.pixelSize: 48
        }

        ColumnLayout {
            objectName: "deviceList"
            Layout.fillWidth: true
            visible: NativeBridgeService.devices.length > 0
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("homeSelectDevice")
                font.pixelSize: 18
                color: AppColors.ink
            }
            Repeater {
                model: NativeBridgeService.devices
                delegate: Button {
                    required property var modelData
                    required property int index
                    objectName: "device" + index
                    Layout.alignment: Qt.AlignHCenter
                    text: "\uD83D\uDC53 " + modelData.name
                    onClicked: home.connectDeviceAt(index) // qmllint disable unqualified
                }
            }
        }

        ColumnLayout {
            objectName: "emptyState"
            Layout.fillWidth: true
            visible: NativeBridgeService.devices.length === 0
            Label {
                objectName: "noGlassesText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("homeNoGlassesDetected")
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Button {
                objectName: "refreshButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("actionRefresh")
                onClicked: home.refresh()
            }
        }
    }
}
