pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.WebXR

// The tabbed browser for WebXR pages over its state `browser` and the shared web engine
// profiles `environment`: only a progress indicator until the user scripts are loaded.
Item {
    id: root
    required property var browser
    required property var environment
    // Components of the host's side-panel entries: before incognito, and after the bindings
    // entry.
    property var leadingDrawerEntries: []
    property var drawerEntries: []
    property url drawerIcon
    signal closeRequested()

    BusyIndicator {
        anchors.centerIn: parent
        visible: !root.browser.scriptsReady
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: root.browser.scriptsReady

        // Both give way to the page while it presents immersively.
        WebxrChromeTabBar {
            objectName: "tabBar"
            visible: !root.browser.immersiveActive
            Layout.fillWidth: true
            tabs: root.browser.tabs
            activeTabId: root.browser.activeTabId
            onSelectTab: id => root.browser.selectTab(id)
            onCloseTab: id => root.browser.closeTab(id)
            onNewTab: root.browser.addTab()
            onCloseWebxr: root.closeRequested()
        }

        Rectangle {
            objectName: "toolbar"
            visible: !root.browser.immersiveActive
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            color: "#F5F3FF"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                BarIconButton {
                    objectName: "backButton"
                    icon: "\u2190"
                    tooltip: qsTrId("webxrTooltipBack")
                    onTap: root.browser.actOnPage(WebxrBrowserState.Back)
                }
                BarIconButton {
                    objectName: "forwardButton"
                    icon: "\u2192"
                    tooltip: qsTrId("webxrTooltipForward")
                    onTap: root.browser.actOnPage(WebxrBrowserState.Forward)
                }
                BarIconButton {
                    objectName: "reloadButton"
                    icon: "\u21BB"
                    tooltip: qsTrId("webxrTooltipReload")
                    onTap: root.browser.actOnPage(WebxrBrowserState.Reload)
                }
                TextField {
                    id: address
                    objectName: "addressField"
                    Layout.fillWidth: true
                    text: root.browser.addressText
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    leftPadding: 28
                    color: root.browser.incognito ? "#FFFFFF" : "#1F1B2E"
                    background: Rectangle {
                        radius: 18
                        color: root.browser.incognito ? "#2E2A3A" : "#FFFFFF"
                        Text {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u2315"
                            color: root.browser.incognito ? "#E5E7EB" : "#7C3AED"
                        }
                    }
                    onAccepted: root.browser.submitAddress(text)
                }
                BarIconButton {
                    objectName: "gyroToggle"
                    icon: root.browser.deviceOrientationActive ? "\u25C9" : "\u25CE"
                    tooltip: root.browser.deviceOrientationActive ? qsTrId("webxrTooltipGyro360On")
                                                                  : qsTrId("webxrTooltipGyro360")
                    onTap: root.browser.toggleDeviceOrientation()
                }
                Item {
                    objectName: "playModeIndicator"
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    ToolTip.visible: playModeHover.hovered
                    ToolTip.text: qsTrId("webxrTooltipPlayMode")
                    HoverHandler { id: playModeHover }
                    Text {
                        anchors.centerIn: parent
                        font.pixelSize: 18
                        color: "#6B7280"
                        text: root.browser.playModeLocked ? "\u25A0" : "\u25A1"
                    }
                    Rectangle {
                        objectName: "glassesActiveDot"
                        visible: root.browser.showActiveDot
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 4
                        width: 8
                        height: 8
                        radius: 4
                        color: "#22C55E"
                    }
                }
                BarIconButton {
                    objectName: "settingsButton"
                    icon: "\u2699"
                    tooltip: qsTrId("settingsTitle")
                    onTap: panel.open()
                }
            }
        }

        StackLayout {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: Math.max(0, Math.min(root.browser.activeIndex, count - 1))

            // One view per tab, made once the user scripts are there; all are made again at
            // their tabs' addresses when the profile changes.
            Repeater {
                id: repeater
                model: root.browser.scriptsReady ? root.browser.tabs : null
                delegate: WebxrTabView {
                    browser: root.browser
                    profile: root.browser.incognito ? root.environment.incognitoProfile
                                                    : root.environment.profile
                }
            }
            Connections {
                target: root.browser
                function onViewsRecreated() {
                    repeater.model = null
                    repeater.model = Qt.binding(() => root.browser.scriptsReady ? root.browser.tabs
                                                                                : null)
                }
            }
        }
    }

    // The glasses server is starting or waits for the glasses.
    Rectangle {
        objectName: "connectingBanner"
        visible: root.browser.scriptsReady && root.browser.showConnectingBanner
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 90
        anchors.rightMargin: 12
        width: Math.min(300, bannerRow.implicitWidth + 24)
        height: bannerRow.implicitHeight + 20
        radius: 10
        color: "white"
        border.color: "#E5E7EB"
        Row {
            id: bannerRow
            anchors.centerIn: parent
            spacing: 10
            BusyIndicator {
                width: 24
                height: 24
                running: parent.visible
            }
            Column {
                Text {
                    font.bold: true
                    text: qsTrId("webxrConnectingGlassesTitle")
                }
                Text {
                    objectName: "connectingStatus"
                    color: "#4B5563"
                    text: root.browser.glassesStatusText
                }
            }
        }
    }

    Rectangle {
        objectName: "notice"
        visible: root.browser.notice !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: noticeText.implicitWidth + 32
        height: 40
        radius: 8
        color: "#1F1B2E"
        Text {
            id: noticeText
            anchors.centerIn: parent
            color: "white"
            text: root.browser.notice
        }
    }

    function closeDrawer() {
        panel.close()
    }

    function openHistory() {
        const sheet = historySheet.createObject(root, {
            entries: root.browser.historyEntries,
            incognito: root.browser.incognito
        })
        sheet.open()
    }

    Component {
        id: historySheet
        WebxrHistorySheet {
            id: sheet
            onOpenUrl: url => root.browser.navigateToUrl(url)
            onClearAll: root.browser.clearHistory()
            onDeleteEntry: url => root.browser.deleteHistoryEntry(url, function() {
                sheet.replaceEntries(root.browser.historyEntries)
            })
            onClosed: {
                root.browser.reloadHistory()
                sheet.destroy()
            }
        }
    }

    // Made by this file itself: a Loader of Qt 6.4 refuses to make a bound component.
    function openBindingsEditor() {
        bindingsPage.createObject(root)
    }

    Component {
        id: bindingsPage
        WebxrBindingsEditorPage {
            id: editor
            anchors.fill: parent
            z: 2
            bindings: root.browser.bindings
            onFinished: result => {
                if (result) root.browser.setBindings(result)
                editor.destroy()
            }
        }
    }

    WebxrSidePanel {
        id: panel
        objectName: "sidePanel"
        browser: root.browser
        leadingEntries: root.leadingDrawerEntries
        entries: root.drawerEntries
        icon: root.drawerIcon
        width: Math.min(360, root.width * 0.8)
        height: root.height
        onHistoryRequested: root.openHistory()
        onBindingsRequested: root.openBindingsEditor()
    }
}
