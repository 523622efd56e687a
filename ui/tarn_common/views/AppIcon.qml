import QtQuick
import QtQuick.Shapes
import TarnXR.Common

// The application icon: a pair of glasses on a violet tile.
Rectangle {
    id: icon
    implicitWidth: 32
    implicitHeight: 32
    radius: width * 0.22
    gradient: Gradient {
        GradientStop { position: 0; color: AppColors.violet600 }
        GradientStop { position: 1; color: "#4C1D95" }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "white"
            strokeWidth: Math.max(1.5, icon.width * 0.07)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: icon.width * 0.12; startY: icon.height * 0.42
            PathLine { x: icon.width * 0.88; y: icon.height * 0.42 }
            PathMove { x: icon.width * 0.16; y: icon.height * 0.42 }
            PathArc { x: icon.width * 0.46; y: icon.height * 0.42; radiusX: icon.width * 0.15; radiusY: icon.height * 0.16; useLargeArc: true }
            PathMove { x: icon.width * 0.54; y: icon.height * 0.42 }
            PathArc { x: icon.width * 0.84; y: icon.height * 0.42; radiusX: icon.width * 0.15; radiusY: icon.height * 0.16; useLargeArc: true }
        }
    }
}
