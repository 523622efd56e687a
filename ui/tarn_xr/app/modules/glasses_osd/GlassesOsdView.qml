pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The settings the glasses themselves hold, read and changed through the engine in its
// "osd-controls" mode, which the page starts after its first frame and stops when it goes.
Page {
    id: page
    objectName: "GlassesOsdView"
    property string screenName
    property var device

    background: Rectangle { color: AppColors.background }

    GlassesOsdState { id: osd }

    Connections {
        id: firstFrame
        target: page.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            osd.start()
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("dashboardGlassesSettings")
                font.pixelSize: 18
                color: AppColors.ink
            }
            ToolButton {
                objectName: "refreshButton"
                text: "\u21BB"
                font.pixelSize: 20
                onClicked: osd.refresh()
            }
        }
    }

    Flickable {
        objectName: "osdList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Rectangle {
                objectName: "waitingCard"
                visible: !osd.connected || !osd.received
                Layout.fillWidth: true
                implicitHeight: waiting.implicitHeight + 32
                radius: 12
                color: "transparent"
                border.color: AppColors.outline
                RowLayout {
                    id: waiting
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    BusyIndicator { implicitWidth: 24; implicitHeight: 24; running: parent.visible }
                    Label {
                        objectName: "waitingText"
                        Layout.fillWidth: true
                        text: osd.connecting ? qsTrId("glassesOsdConnecting")
                                             : qsTrId("gameModeWaitingGlasses")
                        wrapMode: Text.Wrap
                        color: AppColors.ink
                    }
                }
            }

            Label {
                objectName: "noSettings"
                visible: osd.connected && osd.received && osd.cards.length === 0
                text: qsTrId("glassesOsdNoSettings")
                color: AppColors.inkMuted
            }

            Repeater {
                model: osd.cards
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    visible: osd.connected && osd.received
                    readonly property int value: osd.values[modelData.kind] ?? 0
                    objectName: "osdCard_" + modelData.label
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.05)
                    border.color: AppColors.outline

                    ColumnLayout {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8
                        Label {
                            Layout.fillWidth: true
                            text: qsTrId(card.modelData.label)
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: AppColors.ink
                        }
                        Switch {
                            objectName: "levelSwitch"
                            visible: card.modelData.control === "switch"
                            checked: card.value >= 1
                            onToggled: osd.apply(card.modelData.kind, checked ? 1 : 0)
                        }
                        RowLayout {
                            visible: card.modelData.control === "slider"
                            Layout.fillWidth: true
                            Slider {
                                objectName: "levelSlider"
                                Layout.fillWidth: true
                                from: 0
                                to: card.modelData.maximum
                                stepSize: 1
                                snapMode: Slider.SnapAlways
                                value: card.value
                                onMoved: osd.apply(card.modelData.kind, Math.round(value))
                            }
                            Label {
                                objectName: "levelValue"
                                Layout.preferredWidth: 40
                                horizontalAlignment: Text.AlignRight
                                text: card.value
                                color: AppColors.ink
                            }
                        }
                        ComboBox {
                            objectName: "choiceList"
                            visible: card.modelData.control === "list"
                            Layout.fillWidth: true
                            model: card.modelData.options.map(key => qsTrId(key))
                            currentIndex: card.value
                            onActivated: (index) => osd.apply(card.modelData.kind, index)
                        }
                    }
                }
            }
        }
    }
}
