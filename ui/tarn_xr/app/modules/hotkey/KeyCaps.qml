pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TarnXR.Common

// A key combination drawn as key caps, or "----" when there is none.
Row {
    id: caps
    property var keys: []
    spacing: 4

    Label {
        objectName: "unassigned"
        visible: caps.keys.length === 0
        text: qsTrId("hotkeyUnassigned")
        color: AppColors.inkMuted
    }
    Repeater {
        model: caps.keys
        delegate: Rectangle {
            id: cap
            required property string modelData
            implicitWidth: Math.max(28, capText.implicitWidth + 14)
            implicitHeight: 28
            radius: 6
            color: AppColors.surface
            border.color: AppColors.outline
            border.width: 1
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                radius: 6
                color: AppColors.outline
            }
            Label {
                id: capText
                anchors.centerIn: parent
                text: cap.modelData
                font.pixelSize: 13
                font.bold: true
                color: AppColors.ink
            }
        }
    }
}
