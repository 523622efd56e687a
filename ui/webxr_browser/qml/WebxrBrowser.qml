pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR

// The tabbed browser for WebXR pages over its state `browser` and the shared web engine
// profiles `environment`: only a progress indicator until the user scripts are loaded.
Item {
    id: root
    required property var browser
    required property var environment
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

        WebxrChromeTabBar {
            objectName: "tabBar"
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
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            color: "#F5F3FF"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                BarIconButton {
                    icon: "\u2190"
                    tooltip: qsTrId("webxrTooltipBack")
                    onTap: if (pages.activeView) pages.activeView.goBack()
                }
                BarIconButton {
                    icon: "\u2192"
                    tooltip: qsTrId("webxrTooltipForward")
                    onTap: if (pages.activeView) pages.activeView.goForward()
                }
                BarIconButton {
                    icon: "\u21BB"
                    tooltip: qsTrId("webxrTooltipReload")
                    onTap: if (pages.activeView) pages.activeView.reload()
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
            property var activeView: repeater.count > 0 ? repeater.itemAt(currentIndex) : null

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

    Loader {
        id: bindingsPage
        anchors.fill: parent
        active: false
        z: 2
        sourceComponent: WebxrBindingsEditorPage {
            bindings: root.browser.bindings
            onFinished: result => {
                if (result) root.browser.setBindings(result)
                bindingsPage.active = false
            }
        }
    }

    Drawer {
        id: panel
        edge: Qt.RightEdge
        width: Math.min(360, root.width * 0.8)
        height: root.height
        ListView {
            anchors.fill: parent
            clip: true
            model: ObjectModel {
                Label {
                    width: 300
                    padding: 16
                    font.bold: true
                    text: qsTrId("webxrDrawerTitle")
                }
                WebxrSwitchRow {
                    objectName: "incognitoSwitch"
                    width: panel.width
                    icon: "\u25D1"
                    title: qsTrId("webxrIncognitoMode")
                    subtitle: qsTrId("webxrIncognitoModeSubtitle")
                    value: root.browser.incognito
                    onChanged: value => root.browser.setIncognito(value)
                }
                ItemDelegate {
                    objectName: "historyEntry"
                    width: panel.width
                    text: qsTrId("webxrBrowsingHistory") + "\n" + root.browser.historySubtitle
                    onClicked: {
                        panel.close()
                        root.openHistory()
                    }
                }
                ItemDelegate {
                    objectName: "bindingsEntry"
                    width: panel.width
                    text: qsTrId("webxrPlayModeBindings") + "\n" + qsTrId("hotkeyManageSubtitle")
                    onClicked: {
                        panel.close()
                        bindingsPage.active = true
                    }
                }
                WebxrStereoControl {
                    width: panel.width
                    value: root.browser.sessionSettings.stereoEnabled
                    onChanged: value => root.browser.onStereoChanged(value)
                }
                WebxrPassthroughControl {
                    width: panel.width
                    value: root.browser.sessionSettings.passthroughEnabled
                    onChanged: value => root.browser.onPassthroughChanged(value)
                }
                WebxrPassthroughFovControl {
                    width: panel.width
                    visible: root.browser.sessionSettings.passthroughEnabled
                    settings: root.browser.sessionSettings
                    onChanged: degrees => root.browser.onPassthroughFovChanged(degrees)
                }
                WebxrFovControl {
                    objectName: "fovControl"
                    width: panel.width
                    settings: root.browser.sessionSettings
                    onChanged: degrees => root.browser.onFovChanged(degrees)
                }
            }
        }
    }
}
