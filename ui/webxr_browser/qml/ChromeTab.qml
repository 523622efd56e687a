import QtQuick
import QtQuick.Controls

// One tab of the strip: taller and joined to the toolbar while active; the close button shows
// while active or under the pointer, in a slot that keeps its place.
Item {
    id: tab
    property string tabId: ""
    property string url: ""
    property string displayTitle: ""
    property bool loading: false
    property bool active: false
    signal tapped()
    signal closeClicked()

    objectName: "chromeTab_" + tabId
    height: active ? 38 : 32
    width: Math.max(72, Math.min(240, label.implicitWidth + 16 + 16 + 24 + 12))
    Behavior on height { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    Behavior on width { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

    HoverHandler { id: hover }
    TapHandler { onTapped: tab.tapped() }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: tab.active ? -8 : 0
        radius: 8
        color: tab.active ? "#F5F3FF" : (hover.hovered ? "#E9E5F5" : "transparent")
        border.width: tab.active ? 1 : 0
        border.color: "#D4D0E0"
    }
    TabFavicon {
        id: favicon
        url: tab.url
        loading: tab.loading
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: label
        anchors.left: favicon.right
        anchors.leftMargin: 6
        anchors.right: closeSlot.left
        anchors.verticalCenter: parent.verticalCenter
        text: tab.displayTitle
        elide: Text.ElideRight
        font.pixelSize: 13
        opacity: tab.active ? 1 : 0.7
    }
    Item {
        id: closeSlot
        width: 24
        height: 24
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        ToolButton {
            objectName: "closeTab"
            anchors.fill: parent
            visible: tab.active || hover.hovered
            text: "\u2715"
            font.pixelSize: 10
            ToolTip.visible: hovered
            ToolTip.text: qsTrId("webxrTooltipCloseTab")
            onClicked: tab.closeClicked()
        }
    }
}
