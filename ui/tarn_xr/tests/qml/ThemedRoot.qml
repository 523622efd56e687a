import QtQuick
import QtQuick.Controls.Material
import TarnXR.Common

// A test's root item in the theme of the main window, so that screens tested on their own look
// as they do in the program.
Item {
    Material.theme: Material.Dark
    Material.accent: AppColors.primary
    Material.primary: AppColors.violet600
    Material.background: AppColors.background
}
