import QtQuick
import QtQuick.Controls
import TarnXR

// Opens the documentation's getting-started page.
Button {
    objectName: "appControlDocsButton"
    flat: true
    text: qsTrId("commonOpenDocs")
    onClicked: SupportLinks.openDocs()
}
