import QtQuick
import QtQuick.Controls

// The strip's plus button, highlighted under the pointer.
ToolButton {
    id: button
    objectName: "newTab"
    width: 32
    height: 32
    text: "+"
    font.pixelSize: 18
    background: Rectangle { radius: 8; color: button.hovered ? "#E9E5F5" : "transparent" }
}
