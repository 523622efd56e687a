pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TarnXR.Common

// The browser's side panel from the right edge: the header, the host's leading entries,
// incognito, history, the bindings, the host's further entries and the session controls.
Drawer {
    id: panel
    required property var browser
    // Components of the host's entries, each made once in its place.
    property var leadingEntries: []
    property var entries: []
    property url icon
    signal historyRequested()
    signal bindingsRequested()

    edge: Qt.RightEdge
    background: Rectangle { color: AppColors.surface }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: AppColors.outline
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentHeight: content.implicitHeight
        Column {
            id: content
            width: panel.width
            spacing: 6

            Column {
                objectName: "drawerHeader"
                width: parent.width
                padding: 16
                spacing: 8
                Image {
                    objectName: "drawerIcon"
                    source: panel.icon
                    visible: panel.icon != ""
                    width: 48
                    height: 48
                    fillMode: Image.PreserveAspectFit
                }
                Label {
                    font.bold: true
                    font.pixelSize: 18
                    color: AppColors.ink
                    text: qsTrId("webxrDrawerTitle")
                }
            }
            Divider {}
            Column {
                objectName: "leadingEntries"
                width: parent.width
                Repeater {
                    model: panel.leadingEntries
                    delegate: Loader {
                        required property var modelData
                        width: parent ? parent.width : 0
                        sourceComponent: modelData
                    }
                }
            }
            WebxrSwitchRow {
                objectName: "incognitoSwitch"
                width: parent.width - 32
                x: 16
                icon: "\u25D1"
                title: qsTrId("webxrIncognitoMode")
                subtitle: qsTrId("webxrIncognitoModeSubtitle")
                value: panel.browser.incognito
                onChanged: value => panel.browser.setIncognito(value)
            }
            Divider {}
            WebxrDrawerEntry {
                objectName: "historyEntry"
                width: parent.width
                glyph: "\u231A"
                title: qsTrId("webxrBrowsingHistory")
                subtitle: panel.browser.historySubtitle
                onTapped: {
                    panel.close()
                    panel.historyRequested()
                }
            }
            Divider {}
            WebxrDrawerEntry {
                objectName: "bindingsEntry"
                width: parent.width
                glyph: "\u2328"
                title: qsTrId("webxrPlayModeBindings")
                subtitle: qsTrId("hotkeyManageSubtitle")
                onTapped: {
                    panel.close()
                    panel.bindingsRequested()
                }
            }
            Divider {}
            Column {
                objectName: "entries"
                width: parent.width
                Repeater {
                    model: panel.entries
                    delegate: Loader {
                        required property var modelData
                        width: parent ? parent.width : 0
                        sourceComponent: modelData
                    }
                }
            }
            WebxrStereoControl {
                width: parent.width - 32
                x: 16
                value: panel.browser.sessionSettings.stereoEnabled
                onChanged: value => panel.browser.onStereoChanged(value)
            }
            Divider {}
            WebxrPassthroughControl {
                objectName: "passthroughSwitch"
                width: parent.width - 32
                x: 16
                value: panel.browser.sessionSettings.passthroughEnabled
                onChanged: value => panel.browser.onPassthroughChanged(value)
            }
            Divider { visible: panel.browser.sessionSettings.passthroughEnabled }
            WebxrPassthroughFovControl {
                objectName: "passthroughFovControl"
                width: parent.width - 32
                x: 16
                visible: panel.browser.sessionSettings.passthroughEnabled
                settings: panel.browser.sessionSettings
                onChanged: degrees => panel.browser.onPassthroughFovChanged(degrees)
            }
            Divider {}
            WebxrFovControl {
                objectName: "fovControl"
                width: parent.width - 32
                x: 16
                settings: panel.browser.sessionSettings
                onChanged: degrees => panel.browser.onFovChanged(degrees)
            }
            Divider {}
        }
    }
}
