import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import TarnXR.Common

// A modal sheet along the bottom edge of the window, as high as its content.
Popup {
    id: sheet
    parent: Overlay.overlay
    modal: true
    // Dark like its surface, wherever it is shown.
    Material.theme: Material.Dark
    Material.accent: AppColors.primary
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    x: 0
    width: parent ? parent.width : 0
    y: parent ? parent.height - sheet.height : 0
    padding: 20
    background: Rectangle {
        color: AppColors.surface
        radius: 16
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 16
            color: AppColors.surface
        }
    }
}
