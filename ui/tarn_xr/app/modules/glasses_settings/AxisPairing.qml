pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import TarnXR
import TarnXR.Common

// Which glasses axis drives which camera axis: tap a glasses node on the left, then a camera node
// on the right. The control shows the pairs of `settings` and never changes them itself.
ColumnLayout {
    id: pairing
    required property GlassesSettingsState settings
    // The selected glasses axis; "" for none.
    property string selected: ""
    readonly property var axes: ["yaw", "pitch", "roll"]
    readonly property var axisTexts: ({ yaw: qsTrId("commonYaw"), pitch: qsTrId("commonPitch"),
                                        roll: qsTrId("commonRoll") })

    // Violet for yaw and any other name, cyan for pitch, amber for roll.
    function colourOf(axis, alpha) {
        const a = alpha === undefined ? 1 : alpha
        if (axis === "pitch") return Qt.rgba(0.133, 0.827, 0.933, a)
        if (axis === "roll") return Qt.rgba(0.961, 0.620, 0.043, a)
        return Qt.rgba(0.545, 0.361, 0.965, a)
    }

    // The wire into one camera axis; the halo lies under the wire of the selected glasses axis.
    component WirePath: ShapePath {
        id: path
        required property int camera
        property bool halo: false
        readonly property var wire: area.wires[camera] ?? ({})
        readonly property bool selectedAxis: wire.axis !== undefined && wire.axis === pairing.selected
        readonly property bool drawn: wire.axis !== undefined && (!halo || selectedAxis)
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        strokeColor: !drawn ? "transparent"
                            : pairing.colourOf(wire.axis, halo ? 0.3 : selectedAxis ? 1 : 0.85)
        strokeWidth: halo ? 6 : selectedAxis ? 3 : 2
        startX: wire.startX ?? 0
        startY: wire.startY ?? 0
        PathCubic {
            x: path.wire.endX ?? 0
            y: path.wire.endY ?? 0
            control1X: path.startX + 22.5
            control1Y: path.startY
            control2X: x - 22.5
            control2Y: y
        }
    }
    function tapGlasses(axis) {
        if (!pairing.enabled) return
        pairing.selected = pairing.selected === axis ? "" : axis
    }
    function tapCamera(axis) {
        if (!pairing.enabled || pairing.selected === "") return
        const glasses = pairing.selected
        pairing.selected = ""
        pairing.settings.pairAxes(axis, glasses)
    }

    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Label {
            text: pairing.selected === "" ? "\u24D8" : "\u261D"
            color: AppColors.inkMuted
        }
        Label {
            objectName: "pairingHint"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: pairing.selected === ""
                  ? qsTrId("arTapGlassesNodeToJoin")
                  : S.fill(qsTrId("arTapNodeToJoinWith"), [pairing.selected.toUpperCase()])
            font.bold: pairing.selected !== ""
            color: pairing.selected === "" ? AppColors.inkMuted : AppColors.ink
        }
    }

    Item {
        id: area
        objectName: "pairingArea"
        Layout.fillWidth: true
        implicitHeight: 125
        readonly property real columnWidth: (width - 45) / 2
        readonly property real freeSpace: (height - 102) / 2
        // Drawn again for a new size and for every change of the settings (new pairs).
        property var wires: []
        function redraw() { wires = pairing.settings.wires(width, height) }
        onWidthChanged: redraw()
        onHeightChanged: redraw()
        Component.onCompleted: redraw()
        Connections {
            target: pairing.settings
            function onChanged() { area.redraw() }
        }

        Shape {
            objectName: "pairingWires"
            anchors.fill: parent
            WirePath { camera: 0; halo: true }
            WirePath { camera: 1; halo: true }
            WirePath { camera: 2; halo: true }
            WirePath { camera: 0 }
            WirePath { camera: 1 }
            WirePath { camera: 2 }
        }

        Repeater {
            model: pairing.axes
            delegate: Rectangle {
                id: glassesNode
                required property string modelData
                required property int index
                readonly property bool isSelected: pairing.selected === modelData
                readonly property color axisColour: pairing.colourOf(modelData)
                objectName: "glassesNode_" + modelData
                x: 0
                y: index * (34 + area.freeSpace)
                width: area.columnWidth
                height: 34
                radius: 8
                color: isSelected ? pairing.colourOf(modelData, 0.25) : Qt.rgba(1, 1, 1, 0.06)
                border.color: isSelected ? axisColour : AppColors.outline
                border.width: isSelected ? 2 : 1
                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.width { NumberAnimation { duration: 200 } }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: glassesNode.axisColour }
                    Label {
                        Layout.fillWidth: true
                        text: pairing.axisTexts[glassesNode.modelData] + "  " + qsTrId("arGlassesSuffix")
                        elide: Text.ElideRight
                        font.bold: glassesNode.isSelected
                        color: AppColors.ink
                    }
                }
                Rectangle {
                    x: parent.width - 5
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10; height: 10; radius: 5
                    color: glassesNode.axisColour
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: pairing.tapGlasses(glassesNode.modelData)
                }
            }
        }

        Repeater {
            model: pairing.axes
            delegate: Rectangle {
                id: cameraNode
                required property string modelData
                required property int index
                readonly property string drivenBy: pairing.settings.cameraMapping[index] ?? modelData
                objectName: "cameraNode_" + modelData
                x: area.columnWidth + 45
                y: index * (34 + area.freeSpace)
                width: area.columnWidth
                height: 34
                radius: 8
                color: pairing.selected !== "" ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.06)
                border.color: pairing.selected !== "" ? AppColors.primary : AppColors.outline
                Behavior on color { ColorAnimation { duration: 200 } }
                Rectangle {
                    objectName: "cameraConnector"
                    x: -5
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10; height: 10; radius: 5
                    color: pairing.colourOf(cameraNode.drivenBy)
                }
                Label {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    verticalAlignment: Text.AlignVCenter
                    text: pairing.axisTexts[cameraNode.modelData] + " "
                    elide: Text.ElideRight
                    color: AppColors.ink
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: pairing.tapCamera(cameraNode.modelData)
                }
            }
        }
    }
}
