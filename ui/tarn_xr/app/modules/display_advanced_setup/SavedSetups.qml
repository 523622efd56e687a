pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The set-ups saved from the engine's menu: one card each with its displays; a tap picks it
// (the page closes with it), the trash deletes it.
AppContainer {
    id: page
    objectName: "SavedSetups"
    property string screenName

    SavedSetupsState { id: saved }

    ColumnLayout {
        width: parent.width
        spacing: 8

        BusyIndicator {
            objectName: "savedSetupsSpinner"
            Layout.alignment: Qt.AlignHCenter
            visible: !saved.loaded
            running: visible
        }
        Label {
            objectName: "noSavedSetups"
            Layout.fillWidth: true
            visible: saved.loaded && saved.setups.length === 0
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("arNoSavedSetups")
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        Repeater {
            model: saved.setups
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: "savedSetup" + index
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 20
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.04)
                border.color: AppColors.outline
                border.width: 1

                MouseArea {
                    anchors.fill: parent
                    onClicked: Router.pop(saved.pick(card.index))
                }
                RowLayout {
                    id: cardRow
                    x: 12
                    y: 10
                    width: card.width - 24
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "savedSetupTitle"
                            Layout.fillWidth: true
                            text: S.fill(qsTrId("arSetupMonitorsCount"),
                                         [card.modelData.name, String(card.modelData.count)])
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: AppColors.ink
                        }
                        Label {
                            objectName: "savedSetupLines"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: card.modelData.lines
                            color: AppColors.inkMuted
                        }
                    }
                    ToolButton {
                        objectName: "deleteSetupButton"
                        text: "\uD83D\uDDD1"
                        font.pixelSize: 18
                        palette.buttonText: AppColors.error
                        onClicked: saved.remove(card.modelData.name)
                    }
                }
            }
        }
    }
}
