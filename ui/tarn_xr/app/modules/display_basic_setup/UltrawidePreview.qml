pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import TarnXR

// The curved ultrawide screen: one outline filling the box, with its shadow, a violet gradient
// from the top-left to the bottom-right corner and a thin light stroke.
Item {
    id: drawing
    readonly property var steps: DisplayPreviews.outline(width, height)

    component Outline: Shape {
        id: outline
        property color strokeColor: "transparent"
        property alias fillGradient: path.fillGradient
        property color fillColor: "transparent"
        width: drawing.width
        height: drawing.height
        ShapePath {
            id: path
            strokeColor: outline.strokeColor
            strokeWidth: 1
            fillColor: outline.fillColor
            startX: drawing.steps[0].x
            startY: drawing.steps[0].y
            PathQuad { controlX: drawing.steps[1].controlX; controlY: drawing.steps[1].controlY; x: drawing.steps[1].x; y: drawing.steps[1].y }
            PathQuad { controlX: drawing.steps[2].controlX; controlY: drawing.steps[2].controlY; x: drawing.steps[2].x; y: drawing.steps[2].y }
            PathQuad { controlX: drawing.steps[3].controlX; controlY: drawing.steps[3].controlY; x: drawing.steps[3].x; y: drawing.steps[3].y }
            PathLine { x: drawing.steps[4].x; y: drawing.steps[4].y }
            PathQuad { controlX: drawing.steps[5].controlX; controlY: drawing.steps[5].controlY; x: drawing.steps[5].x; y: drawing.steps[5].y }
            PathQuad { controlX: drawing.steps[6].controlX; controlY: drawing.steps[6].controlY; x: drawing.steps[6].x; y: drawing.steps[6].y }
            PathQuad { controlX: drawing.steps[7].controlX; controlY: drawing.steps[7].controlY; x: drawing.steps[7].x; y: drawing.steps[7].y }
            PathLine { x: drawing.steps[8].x; y: drawing.steps[8].y }
        }
    }

    Outline {
        y: 3
        fillColor: Qt.rgba(0, 0, 0, 0.35)
    }
    Outline {
        objectName: "ultrawideOutline"
        strokeColor: Qt.rgba(0.9, 0.85, 1, 0.9)
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: drawing.width; y2: drawing.height
            GradientStop { position: 0; color: "#b89cff" }
            GradientStop { position: 1; color: "#5b2fc9" }
        }
    }
}
