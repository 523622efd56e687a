import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// "Support Our Development": shown by the dashboard when the launch counter says so; a tap
// outside closes it, and so does the donation button once the page was opened.
Dialog {
    id: dialog
    objectName: "supportDialog"
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    title: qsTrId("commonSupportOurDevelopment")
    // The header and footer on the body's colour.
    Material.background: AppColors.surface
    background: Rectangle {
        color: AppColors.surface
        radius: 12
    }

    // Opens the dialog when the counter answers yes.
    function showIfNeeded() {
        if (UserFeedbackService.shouldReview()) open()
    }

    ColumnLayout {
        width: Math.min(420, dialog.parent ? dialog.parent.width - 64 : 420)
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: qsTrId("commonSupportOurDevelopmentBody")
            wrapMode: Text.Wrap
            color: AppColors.ink
        }
        DonationButton {
            Layout.alignment: Qt.AlignHCenter
            colorChoice: "yellow"
            onAfterAction: dialog.close()
        }
    }
}
