import QtQuick
import QtQuick.Controls
import TarnXR.Common

// The settings glyph of a page header: pushes the settings page; `closed` once it is left.
ToolButton {
    id: button
    objectName: "settingsButton"
    signal closed()

    text: "\u2699"
    font.pixelSize: 20
    onClicked: Router.push("SettingsView", {}, () => button.closed())
}
