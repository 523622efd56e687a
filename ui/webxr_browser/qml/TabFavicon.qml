import QtQuick
import QtQuick.Controls

// A tab's icon: a spinner while its page loads, else the first letter of its host.
Item {
    property string url: ""
    property bool loading: false
    width: 16
    height: 16

    BusyIndicator {
        objectName: "tabSpinner"
        anchors.fill: parent
        visible: parent.loading
        running: visible
        padding: 0
    }
    Rectangle {
        anchors.fill: parent
        visible: !parent.loading
        radius: 4
        color: "#DDD6FE"
        Text {
            anchors.centerIn: parent
            font.pixelSize: 10
            font.bold: true
            color: "#4C1D95"
            text: {
                const match = /^[a-zA-Z][a-zA-Z0-9+.-]*:\/\/([^/:?#]+)/.exec(parent.parent.url)
                return match ? match[1].charAt(0).toUpperCase() : "?"
            }
        }
    }
}
