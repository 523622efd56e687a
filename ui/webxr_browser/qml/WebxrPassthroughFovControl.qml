import QtQuick

// The passthrough camera's field of view: 45 to 170 degrees in 125 whole-degree steps.
WebxrFovSlider {
    property var settings: null
    icon: "\u25ce"
    label: qsTrId("webxrPassthroughCameraFov")
    from: 45
    to: 170
    value: settings ? settings.clampedPassthroughFov : 90
}
