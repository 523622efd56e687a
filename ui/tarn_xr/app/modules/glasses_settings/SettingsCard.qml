import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One section of the glasses settings: bold title, optional description, an optional element at
// the right of the title and the body given as children.
Rectangle {
    id: card
    property string title
    property string description
    // Shown at the right of the title.
    property alias trailing: trailingHolder.data
    default property alias body: bodyColumn.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.05)
    border.color: AppColors.outline
    border.width: 1

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: card.title
                    font.bold: true
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    color: AppColors.ink
                }
                Label {
                    Layout.fillWidth: true
                    visible: card.description !== ""
                    text: card.description
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
            }
            Item {
                id: trailingHolder
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
        Column {
            id: bodyColumn
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 4
        }
    }
}
