import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// The frame of the settings pages: an app bar with the back arrow, the title and `actions` at
// its right end, over a scrolling column that holds the page's items.
Page {
    id: page
    default property alias content: column.data
    property string heading
    property Component actions: null

    // Where the list was left when a page went over it: put back when it shows again, since the
    // passes of the return may pull it to the bounds of a shorter moment.
    property real leftAt: -1
    StackView.onDeactivating: leftAt = scroller.contentY
    StackView.onActivated: if (leftAt >= 0) scroller.contentY = leftAt

    background: Rectangle { color: AppColors.background }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: page.heading
                elide: Text.ElideRight
                font.pixelSize: 18
                color: AppColors.ink
            }
            Loader { sourceComponent: page.actions }
        }
    }

    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: Math.min(scroller.width - 32, 900)
            spacing: 8
        }
    }
}
