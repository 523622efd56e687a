import QtQuick
import QtQuick.Controls
import TarnXR

// Opens the maker's donation page.
Button {
    objectName: "supportUsButton"
    flat: true
    text: qsTrId("settingsSupportUs")
    onClicked: SupportLinks.openDonationPage()
}
