import QtQuick
import TarnXR
import TarnXR.Common
import TarnXR.WebXR

// The WebXR screen: the browser, fed with the glasses' head poses while a page wants them.
Item {
    id: page
    objectName: "WebXRView"
    property string screenName
    property var device

    WebxrViewState { id: view }

    Component {
        id: headTrackingEntry
        Column {
            WebxrDrawerEntry {
                objectName: "headTrackingEntry"
                width: parent.width
                glyph: "\u2699"
                title: qsTrId("webxrHeadTrackingSettings")
                onTapped: {
                    browserView.closeDrawer() // qmllint disable unqualified
                    Router.push("GlassesSettings", {})
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.outline }
        }
    }
    Component {
        id: hotkeyEntry
        Column {
            Rectangle { width: parent.width; height: 1; color: AppColors.outline }
            WebxrDrawerEntry {
                objectName: "hotkeyEntry"
                width: parent.width
                glyph: "\u2328"
                title: qsTrId("settingsManageHotkeys")
                subtitle: qsTrId("hotkeyManageSubtitle")
                onTapped: {
                    browserView.closeDrawer() // qmllint disable unqualified
                    Router.push("ManageHotkey", {})
                }
            }
        }
    }

    WebxrBrowser {
        id: browserView
        objectName: "webxrBrowser"
        anchors.fill: parent
        visible: view.browser !== null
        browser: view.browser
        environment: WebxrEnvironment
        leadingDrawerEntries: view.isOrvaleConnected ? [headTrackingEntry] : []
        drawerEntries: [hotkeyEntry]
        drawerIcon: "qrc:/TarnXR/app/data/tray_icon.png"
        onCloseRequested: Router.pop()
    }
}
