pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The strip above the toolbar: leave the browser, the tabs side by side, a new tab.
Item {
    id: bar
    property var tabs: null
    property string activeTabId: ""
    signal selectTab(string id)
    signal closeTab(string id)
    signal newTab()
    signal closeWebxr()
    height: 38

    ToolButton {
        id: closeWebxrButton
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: 32
        height: 32
        text: "\u2190"
        ToolTip.visible: hovered
        ToolTip.text: qsTrId("webxrTooltipCloseWebxr")
        onClicked: bar.closeWebxr()
    }
    ListView {
        id: strip
        objectName: "tabStrip"
        anchors.left: closeWebxrButton.right
        anchors.right: newTabButton.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: 4
        orientation: ListView.Horizontal
        clip: true
        spacing: 2
        model: bar.tabs
        delegate: Item {
            id: slot
            required property string tabId
            required property string url
            required property string displayTitle
            required property bool loading
            width: chromeTab.width
            height: strip.height
            ChromeTab {
                id: chromeTab
                anchors.bottom: parent.bottom
                tabId: slot.tabId
                url: slot.url
                displayTitle: slot.displayTitle
                loading: slot.loading
                active: slot.tabId === bar.activeTabId
                onTapped: bar.selectTab(slot.tabId)
                onCloseClicked: bar.closeTab(slot.tabId)
            }
        }
    }
    NewTabButton {
        id: newTabButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        onClicked: bar.newTab()
    }
}
