pragma ComponentBehavior: Bound
import QtQuick
import TarnXR

// The drawing of one fixed layout, laid out in its box (150 x 100, 210 x 100 for the ultrawide)
// and scaled as a whole to fit, keeping its proportions; outside the box is clipped.
Item {
    id: preview
    // A DisplayFixedSetupType by its index.
    property int type: 0
    readonly property size box: DisplayPreviews.box(type)

    Item {
        id: boxItem
        objectName: "previewBox"
        width: preview.box.width
        height: preview.box.height
        anchors.centerIn: parent
        scale: Math.min(preview.width / width, preview.height / height)
        clip: true

        UltrawidePreview {
            anchors.fill: parent
            visible: preview.type === 0
        }
        Repeater {
            model: preview.type === 0 ? [] : DisplayPreviews.tiles(preview.type, boxItem.width, boxItem.height)
            delegate: PreviewMonitor {
                id: monitor
                required property var modelData
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                glow: modelData.glow
                transform: Matrix4x4 { matrix: monitor.modelData.matrix }
            }
        }
    }
}
