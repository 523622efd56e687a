import QtQuick
import QtQuick.Controls.Material
import TarnXR.Common

// The root of the UI: the navigator in the one dark violet theme, with the message bars and
// dialogs above it. Texts follow the current language (the engine retranslates on a switch).
Item {
    id: root
    objectName: "mainApp"
    anchors.fill: parent

    Material.theme: Material.Dark
    Material.accent: AppColors.primary
    Material.primary: AppColors.violet600
    Material.background: AppColors.background

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    Navigator {
        anchors.fill: parent
    }

    Dialogs {}
    MessageBars {}
}
