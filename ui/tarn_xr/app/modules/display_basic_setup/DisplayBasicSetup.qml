pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The quick-start panel of the AR view: one tap on a fixed layout creates its virtual displays
// and starts the engine in basic mode; while the engine runs, curvature, gap and the glasses'
// settings steer it.
Item {
    id: panel
    objectName: "DisplayBasicSetup"
    readonly property alias setup: setup
    // The embedded glasses settings' state, for Reset, once they report it.
    property GlassesSettingsState glassesState: null

    implicitHeight: content.implicitHeight + 24

    BasicSetupState { id: setup }

    Item {
        id: content
        x: (panel.width - width) / 2
        y: 12
        width: Math.min(850, panel.width - 24)
        implicitHeight: setup.connected ? controlPanel.implicitHeight : selector.implicitHeight

        ColumnLayout {
            id: selector
            objectName: "layoutSelector"
            width: parent.width
            visible: !setup.connected
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label { text: "\u25A6"; font.pixelSize: 20; color: AppColors.ink }
                Label {
                    text: qsTrId("arSelectLayout")
                    font.bold: true
                    font.pixelSize: 16
                    color: AppColors.ink
                }
                Item { Layout.fillWidth: true }
                RowLayout {
                    id: basicOnly
                    spacing: 0
                    HoverHandler { id: basicOnlyHover }
                    ToolTip.visible: basicOnlyHover.hovered
                    ToolTip.text: qsTrId("arBasicModeOnlyTooltip")
                    Label { text: qsTrId("arBasicModeOnly"); color: AppColors.ink }
                    Switch {
                        objectName: "basicModeOnlySwitch"
                        scale: 0.6
                        checked: setup.basicModeOnly
                        onToggled: setup.basicModeOnly = checked
                    }
                }
            }

            OrvaleButtons {
                Layout.fillWidth: true
                buttonTypes: ["removeAll"]
                hideGlassesSettings: true
            }

            RectangleCardWhite {
                objectName: "native3DofCard"
                visible: setup.native3DofSupported
                Layout.fillWidth: true
                padding: 12
                RowLayout {
                    width: parent.width
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: qsTrId("arNative3dof"); font.bold: true; color: AppColors.ink }
                        Label {
                            Layout.fillWidth: true
                            text: qsTrId("arNative3dofDesc")
                            wrapMode: Text.Wrap
                            color: AppColors.inkMuted
                        }
                    }
                    Switch {
                        objectName: "native3DofSwitch"
                        checked: setup.useNative3Dof
                        onToggled: setup.useNative3Dof = checked
                    }
                }
            }

            DisplayResolutionPicker {
                Layout.fillWidth: true
                title: qsTrId("arVirtualDisplaysResolution")
                onResolutionChosen: preset => setup.setResolution(preset.width, preset.height)
            }

            Grid {
                id: layoutGrid
                objectName: "layoutGrid"
                Layout.preferredWidth: selector.width
                columns: setup.columnsFor(selector.width)
                spacing: 16
                readonly property real tileWidth: (selector.width - (columns - 1) * spacing) / columns
                Repeater {
                    model: setup.layouts
                    delegate: ItemDelegate {
                        id: tile
                        required property var modelData
                        objectName: "layout" + modelData.type
                        width: layoutGrid.tileWidth
                        height: width / 0.95
                        onClicked: setup.launchLayout(modelData.type)
                        background: Rectangle {
                            radius: 12
                            color: tile.down ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.05)
                            border.color: Qt.rgba(1, 1, 1, 0.14)
                        }
                        contentItem: ColumnLayout {
                            spacing: 6
                            DisplayPreview {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                type: tile.modelData.type
                            }
                            Label {
                                objectName: "layoutName"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                color: AppColors.ink
                                text: tile.modelData.type === 0 ? qsTrId("arLayoutUltrawide219")
                                    : tile.modelData.type === 1 ? qsTrId("arLayoutSingle")
                                    : S.fill(qsTrId("arLayoutGrid"),
                                             [String(tile.modelData.rows), String(tile.modelData.columns)])
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            id: controlPanel
            objectName: "controlPanel"
            width: parent.width
            visible: setup.connected
            spacing: 12

            OrvaleButtons {
                Layout.fillWidth: true
                buttonTypes: []
                hideGlassesSettings: true
            }
            BasicModeSlider {
                objectName: "curvatureSlider"
                Layout.fillWidth: true
                label: qsTrId("arCurvature")
                value: setup.curvature
                maximum: 1
                onChanged: value => setup.setCurvature(value)
            }
            BasicModeSlider {
                objectName: "gapSlider"
                visible: !setup.isSingleMonitor
                Layout.fillWidth: true
                label: qsTrId("arGap")
                value: setup.gap
                maximum: 0.5
                onChanged: value => setup.setGap(value)
            }
            // Made while connected only.
            Repeater {
                model: setup.connected ? 1 : 0
                delegate: GlassesSettings {
                    Layout.fillWidth: true
                    embedded: true
                    showHeader: false
                    showPause3Dof: true
                    showFov: true
                    onStateReady: state => panel.glassesState = state
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: AppColors.outline
            }
            RowLayout {
                spacing: 12
                OrvaleButton {
                    objectName: "basicDisconnectButton"
                    glyph: "\u23CF"
                    text: qsTrId("actionDisconnect")
                    onClicked: setup.disconnectOrvale()
                }
                OrvaleButton {
                    objectName: "basicResetButton"
                    visible: panel.glassesState !== null
                    glyph: "\u21BA"
                    text: qsTrId("actionReset")
                    onClicked: panel.glassesState.resetDefaults()
                }
            }
        }
    }
}
