import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// One filter kind on the head-tracking page: radio, icon and title; while its kind is selected
// also the description, the parameter rows given as children and, when there are any, Reset.
Rectangle {
    id: card
    objectName: "filterCard_" + kind
    required property string kind
    required property string icon
    required property string title
    required property string description
    required property ImuFilterState filter
    required property ButtonGroup group
    default property alias parameters: parameterColumn.data
    readonly property bool selected: filter.kind === kind

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: selected ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(1, 1, 1, 0.04)
    border.color: selected ? AppColors.primary : AppColors.outline
    border.width: 1

    MouseArea {
        anchors.fill: parent
        onClicked: card.filter.kind = card.kind
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RadioButton {
                objectName: "radio_" + card.kind
                ButtonGroup.group: card.group
                checked: card.selected
                onClicked: card.filter.kind = card.kind
            }
            Label {
                text: card.icon
                font.pixelSize: 20
                color: AppColors.ink
            }
            Label {
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
        }
        Label {
            Layout.fillWidth: true
            visible: card.selected
            text: card.description
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        Column {
            id: parameterColumn
            Layout.fillWidth: true
            visible: card.selected
            spacing: 4
        }
        Button {
            objectName: "reset_" + card.kind
            visible: card.selected && parameterColumn.children.length > 0
            text: qsTrId("actionReset")
            onClicked: card.filter.reset()
        }
    }
}
