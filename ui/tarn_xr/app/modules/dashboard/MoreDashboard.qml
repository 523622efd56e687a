import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The second hub: the options that need no device.
AppContainer {
    id: page
    objectName: "MoreDashboard"
    property string screenName

    leading: Component {
        ToolButton {
            objectName: "closeButton"
            text: "\u2190"
            font.pixelSize: 20
            onClicked: Router.pop()
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        DashboardOption {
            objectName: "gamepadServerOption"
            visible: Capabilities.canUseGamepadServer
            icon: "\uD83C\uDFAE"
            title: qsTrId("dashboardGamepadServerTitle")
            subtitle: qsTrId("dashboardGamepadServerSubtitle")
            onActivated: Router.push("GamepadView", {})
        }
    }
}
