import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A card with an icon and a title that folds its content away; open at first.
RectangleCard {
    id: section
    default property alias content: body.data
    property string icon
    property string title
    property bool expanded: true

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Label { text: section.icon; font.pixelSize: 18 }
        Label {
            Layout.fillWidth: true
            text: section.title
            font.bold: true
            font.pixelSize: 16
            color: AppColors.ink
        }
        ToolButton {
            objectName: section.objectName + "Fold"
            text: section.expanded ? "\u25B4" : "\u25BE"
            onClicked: section.expanded = !section.expanded
        }
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        visible: section.expanded
        spacing: 8
    }
}
