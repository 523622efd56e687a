import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The hub of one connected device: the options its kind offers, a disconnect in place of the
// back arrow, and the rating prompt after the first frame.
AppContainer {
    id: page
    objectName: "Dashboard"
    property string screenName
    property var device
    property bool promptConsidered: false

    DashboardState { id: dashboard }
    SupportDialog { id: support }

    leading: Component {
        ToolButton {
            objectName: "disconnectButton"
            text: "\u23CF"
            font.pixelSize: 20
            onClicked: dashboard.disconnect() // qmllint disable unqualified
        }
    }

    readonly property var icons: ({ 1: "\u26A1", 2: "\uD83D\uDDA5", 3: "\uD83C\uDF10", 4: "\uD83C\uDFAE",
                                    5: "\uD83D\uDC53", 6: "\uD83C\uDF04" })

    // The environments need no device; the set-ups say which one.
    function open(option) {
        if (option.number === 6) {
            Router.push(option.screen, {})
        } else if (option.setup !== "") {
            Router.push(option.screen, { device: page.device, setup: option.setup })
        } else {
            Router.push(option.screen, { device: page.device })
        }
    }

    Connections {
        target: page.Window.window
        enabled: !page.promptConsidered
        function onFrameSwapped() {
            page.promptConsidered = true
            if (StorageService.showDonationDialog()) support.showIfNeeded()
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Repeater {
            model: dashboard.options
            delegate: DashboardOption {
                required property var modelData
                objectName: "option" + modelData.number
                icon: page.icons[modelData.number] // qmllint disable unqualified
                title: qsTrId(modelData.title)
                subtitle: qsTrId(modelData.subtitle)
                onActivated: page.open(modelData) // qmllint disable unqualified
            }
        }
    }
}
