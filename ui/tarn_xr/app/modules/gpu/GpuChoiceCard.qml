import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A card with a radio button, its label and an optional description; a tap anywhere on it
// chooses it.
ItemDelegate {
    id: card
    property string label
    property string description
    property bool selected: false
    property ButtonGroup group: null
    signal chosen()

    Layout.fillWidth: true
    onClicked: card.chosen()
    background: Rectangle {
        radius: 12
        color: card.hovered ? Qt.rgba(1, 1, 1, 0.08) : AppColors.surface
        border.color: card.selected ? AppColors.primary : AppColors.outline
        border.width: 1
    }
    contentItem: RowLayout {
        spacing: 12
        RadioButton {
            objectName: "radio"
            checked: card.selected
            ButtonGroup.group: card.group
            onClicked: card.chosen()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: card.label
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Label {
                Layout.fillWidth: true
                visible: card.description !== ""
                text: card.description
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppColors.inkMuted
            }
        }
    }
}
