pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// Chooses which listed monitor is the glasses' own extended desktop: one card per monitor, the
// primary one marked; a spinner until a listing finds one. Refreshes when first shown.
Rectangle {
    id: widget
    objectName: "displaySelectionWidget"
    // The chosen entry of the listing: {id, friendlyName, width, height, ...}.
    signal selected(var window)

    implicitHeight: column.implicitHeight + 16
    radius: 16
    color: Qt.rgba(1, 1, 1, 0.06)
    border.color: Qt.rgba(1, 1, 1, 0.14)
    border.width: 1

    DisplaySelectionState { id: listing }

    ColumnLayout {
        id: column
        x: 8
        y: 8
        width: widget.width - 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ToolButton {
                objectName: "refreshMonitorsButton"
                text: "\u21BB"
                font.pixelSize: 20
                onClicked: listing.refresh()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "chooseDesktopTitle"
                    Layout.fillWidth: true
                    text: qsTrId("arChooseDesktopTitle")
                    font.bold: true
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    color: AppColors.ink
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("arChooseDesktopHint")
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.outline
        }
        BusyIndicator {
            objectName: "monitorsSpinner"
            Layout.alignment: Qt.AlignHCenter
            visible: listing.monitors.length === 0
            running: visible
        }
        Repeater {
            model: listing.monitors
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: "monitorCard" + index
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 20
                radius: 12
                color: cardArea.containsMouse ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(1, 1, 1, 0.04)
                border.color: AppColors.outline
                border.width: 1

                MouseArea {
                    id: cardArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: widget.selected(card.modelData)
                }
                RowLayout {
                    id: cardRow
                    x: 12
                    y: 10
                    width: card.width - 24
                    spacing: 12
                    Label {
                        objectName: card.modelData.primary ? "primaryIcon" : "monitorIcon"
                        text: card.modelData.primary ? "\uD83D\uDCBB" : "\uD83D\uDDA5"
                        font.pixelSize: 22
                        color: card.modelData.primary ? "#42A5F5" : "#9E9E9E"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "monitorName"
                            Layout.fillWidth: true
                            text: card.modelData.friendlyName
                            elide: Text.ElideRight
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "monitorMode"
                            text: card.modelData.modeLine
                            color: AppColors.inkMuted
                        }
                    }
                    Rectangle {
                        visible: card.modelData.primary
                        implicitWidth: badge.implicitWidth + 12
                        implicitHeight: badge.implicitHeight + 4
                        radius: 6
                        color: "#1565C0"
                        Label {
                            id: badge
                            objectName: "primaryBadge"
                            anchors.centerIn: parent
                            text: qsTrId("arPrimaryDesktop")
                            font.pixelSize: 11
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
