pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The displays the engine shows, one expandable card each: the switch that shows or hides it,
// its mode and capture line, clone and remove; expanded, the capture resolution and frame rate.
ColumnLayout {
    id: list
    objectName: "monitorItems"
    spacing: 8
    // The ids of the expanded cards: a changed display rebuilds its card.
    property var expandedIds: []

    function toggle(id) {
        list.expandedIds = list.expandedIds.includes(id) ? list.expandedIds.filter(shown => shown !== id)
                                                         : list.expandedIds.concat([id])
    }

    MonitorItemsState { id: monitors }

    Repeater {
        model: monitors.items
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            readonly property bool expanded: list.expandedIds.includes(card.modelData.id)
            objectName: "monitorItem" + index
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 16
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.04)
            border.color: AppColors.outline
            border.width: 1

            ColumnLayout {
                id: cardColumn
                x: 8
                y: 8
                width: card.width - 16
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Switch {
                        objectName: "monitorSwitch"
                        checked: card.modelData.enabled
                        onToggled: monitors.setEnabled(card.modelData.id, checked)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "monitorItemName"
                            Layout.fillWidth: true
                            text: card.modelData.friendlyName
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "monitorInfoLine"
                            Layout.fillWidth: true
                            text: monitors.infoLine(card.modelData.id, qsTrId("arResolutionCaptured"))
                            elide: Text.ElideRight
                            color: AppColors.inkMuted
                        }
                        TapHandler { onTapped: list.toggle(card.modelData.id) }
                    }
                    ToolButton {
                        objectName: "cloneMonitorButton"
                        text: "\u2398"
                        font.pixelSize: 18
                        ToolTip.visible: hovered
                        ToolTip.text: qsTrId("arCloneMonitor")
                        onClicked: monitors.copyMonitor(card.modelData.id)
                    }
                    ToolButton {
                        objectName: "removeMonitorButton"
                        text: "\uD83D\uDDD1"
                        font.pixelSize: 18
                        ToolTip.visible: hovered
                        ToolTip.text: qsTrId("arRemoveMonitor")
                        onClicked: monitors.removeMonitor(card.modelData.id)
                    }
                    ToolButton {
                        objectName: "expandMonitorButton"
                        text: card.expanded ? "\u25B4" : "\u25BE"
                        onClicked: list.toggle(card.modelData.id)
                    }
                }

                // The capture properties of the engine's renderer.
                RowLayout {
                    Layout.fillWidth: true
                    visible: card.expanded
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label {
                            text: qsTrId("arCaptureResolution")
                            color: AppColors.ink
                        }
                        MyDropdown {
                            objectName: "captureResolutionDropdown"
                            Layout.fillWidth: true
                            items: [0, 1, 2, 3, 4, 5, 6]
                            value: card.modelData.resolutionIndex
                            itemLabel: index => monitors.resolutionLabels(qsTrId("arResolutionCaptured"))[index]
                            onChosen: index => monitors.setResolution(card.modelData.id, index)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label {
                            text: qsTrId("arFps")
                            color: AppColors.ink
                        }
                        MyDropdown {
                            objectName: "captureFpsDropdown"
                            Layout.fillWidth: true
                            items: [0, 1, 2, 3, 4]
                            value: card.modelData.fpsIndex
                            itemLabel: index => monitors.fpsLabels[index]
                            onChosen: index => monitors.setFps(card.modelData.id, index)
                        }
                    }
                }
                Label {
                    objectName: "rendererResolutionNote"
                    Layout.fillWidth: true
                    visible: card.expanded
                    text: qsTrId("arRendererResolutionNote")
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppColors.inkMuted
                }
            }
        }
    }
}
