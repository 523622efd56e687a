import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// The frame of every full screen: header (back button or `leading`, title, `trailing`), the
// subtitle, the body, and the bottom bar with the version and `bottomAction`. Unless
// `edgeToEdge`, all of it sits in one card and scrolls; edge to edge the bottom bar stays at the
// bottom of the window.
Item {
    id: frame
    default property alias body: bodyHolder.data
    property Component leading: null
    property Component trailing: null
    property Component bottomAction: null
    property Component title: defaultTitle
    property Component subtitle: defaultSubtitle
    property bool edgeToEdge: false
    property int headerPadding: 0
    readonly property int cardPadding: edgeToEdge ? 0 : 24

    Component {
        id: defaultTitle
        RowLayout {
            spacing: 10
            AppIcon { objectName: "appLogo"; implicitWidth: 32; implicitHeight: 32 }
            Label {
                text: "TarnXR"
                font.bold: true
                font.pixelSize: 22
                color: AppColors.ink
            }
        }
    }

    Component {
        id: defaultSubtitle
        Label {
            text: qsTrId("appTagline")
            color: AppColors.inkMuted
        }
    }

    Component {
        id: backButton
        ToolButton {
            objectName: "backButton"
            text: "\u2190"
            font.pixelSize: 20
            onClicked: Router.pop()
        }
    }

    Component {
        id: versionLabel
        Label {
            objectName: "versionLabel"
            text: "TarnXR" + " v" + AppService.appVersion
            color: AppColors.inkMuted
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: frame.edgeToEdge ? fixedBottom.height + 24 : 16
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * frame.cardPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            visible: !frame.edgeToEdge
            width: scroller.width
            height: scroller.contentHeight
            color: Qt.rgba(1, 1, 1, 0.06)
            radius: 16
            border.color: Qt.rgba(1, 1, 1, 0.14)
            border.width: 1
        }

        ColumnLayout {
            id: column
            x: frame.cardPadding
            y: frame.cardPadding
            width: scroller.width - 2 * frame.cardPadding
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: frame.headerPadding
                spacing: 8
                // Without an item it takes no room: an unloaded back button keeps its size.
                Loader {
                    visible: item !== null
                    sourceComponent: frame.leading ? frame.leading : (Router.canPop ? backButton : null)
                }
                Loader { sourceComponent: frame.title }
                Item { Layout.fillWidth: true }
                Loader { sourceComponent: frame.trailing }
            }
            Loader {
                Layout.leftMargin: frame.headerPadding
                sourceComponent: frame.subtitle
            }
            Item {
                id: bodyHolder
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: childrenRect.height
            }
            // The bottom bar inside the card.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: !frame.edgeToEdge
                Loader {
                    Layout.fillWidth: true
                    active: !frame.edgeToEdge
                    sourceComponent: versionLabel
                }
                Loader {
                    active: !frame.edgeToEdge
                    sourceComponent: frame.bottomAction
                }
            }
        }
    }

    // The bottom bar at the bottom of the window.
    RowLayout {
        id: fixedBottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: frame.edgeToEdge
        Loader {
            Layout.fillWidth: true
            active: frame.edgeToEdge
            sourceComponent: versionLabel
        }
        Loader {
            active: frame.edgeToEdge
            sourceComponent: frame.bottomAction
        }
    }
}
