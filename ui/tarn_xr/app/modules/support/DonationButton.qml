import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR

// The donation button: the cup and the donation label on the chosen colour; it opens the
// donation page, then reports `afterAction`.
Button {
    id: button
    objectName: "donationButton"
    // yellow, orange, violet, blue, green or grey
    property string colorChoice: "yellow"
    // Runs after the page was opened, whether or not that worked.
    signal afterAction()
    readonly property var colors: ({
        yellow: "#FFDD00", orange: "#FF813F", violet: "#BD5FFF",
        blue: "#5F7FFF", green: "#78DEC7", grey: "#9E9E9E"
    })

    implicitWidth: 200
    implicitHeight: 42
    Layout.minimumWidth: 100
    Layout.minimumHeight: 20

    background: Rectangle {
        radius: 8
        color: button.colors[button.colorChoice] ?? button.colors.yellow
    }
    contentItem: RowLayout {
        spacing: 0
        Item { Layout.fillWidth: true }
        Image {
            source: "qrc:/TarnXR/app/data/coffee.png"
            sourceSize.width: 30
            sourceSize.height: 30
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
        }
        Item { Layout.fillWidth: true }
        Label {
            text: qsTrId("commonBuyMeACoffee")
            font.bold: true
            color: "black"
        }
        Item { Layout.fillWidth: true }
    }
    onClicked: {
        SupportLinks.openDonationPage()
        button.afterAction()
    }
}
