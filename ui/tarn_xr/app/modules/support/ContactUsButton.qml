import QtQuick
import QtQuick.Controls
import TarnXR

// Opens the maker's web site.
Button {
    objectName: "contactUsButton"
    flat: true
    text: qsTrId("settingsContactUs")
    onClicked: SupportLinks.openWebSite()
}
