pragma Singleton
import QtQuick

// The one theme of the UI host: dark, in violet tones from one seed colour.
QtObject {
    readonly property color seed: "#7C3AED"
    // The highlighted buttons' accent, behind their white text (5.7:1).
    readonly property color violet600: "#7C3AED"
    readonly property color violet30050: Qt.rgba(0.769, 0.710, 0.992, 0.5)
    readonly property color violet70050: Qt.rgba(0.427, 0.157, 0.851, 0.5)

    readonly property color background: "#141019"
    readonly property color surface: "#1E1926"
    readonly property color ink: "#ECE6F0"
    readonly property color inkMuted: "#B9AFC8"
    readonly property color outline: "#4A4458"
    // The controls' accent, text and marks in the theme's tone on the dark surfaces (over 9:1
    // on `surface`); the style's defaults for every window and popup (screen_engine.cpp).
    readonly property color primary: "#D0BCFF"

    readonly property color error: "#D32F2F"
    // Error text on the dark surfaces (over 7:1 on `background`).
    readonly property color errorInk: "#FF8A80"
    readonly property color warning: "#FBC02D"
    // The success bars' colour, behind their white text (5.1:1).
    readonly property color success: "#2E7D32"
    // Success text on the dark surfaces (over 8:1 on `background`).
    readonly property color successInk: "#81C784"
}
