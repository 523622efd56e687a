import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The first-run page: a pointer to the set-up documentation, and Continue to home when nothing
// lies below it.
AppContainer {
    id: page
    objectName: "AppInfoView"
    property string screenName
    readonly property int buttonWidth: Math.min(page.width - 40, 400)

    bottomAction: Component {
        RowLayout {
            spacing: 8
            SupportUsButton {}
            ContactUsButton {}
            CheckUpdateButton {}
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        Label {
            objectName: "checkDocsText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("settingsCheckDocs")
            wrapMode: Text.Wrap
            font.pixelSize: 18
            color: AppColors.ink
        }
        AppControlDocsButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: page.buttonWidth
            flat: false
        }
        Button {
            objectName: "continueButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: page.buttonWidth
            visible: !Router.canPop
            highlighted: true
            Material.accent: AppColors.violet600
            text: qsTrId("actionContinue")
            onClicked: Router.go("HomeView", {}, true)
        }
    }
}
