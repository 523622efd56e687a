import QtQuick

// The headset's field of view: 30 to 120 degrees in 90 whole-degree steps, from `clampedFov`.
WebxrFovSlider {
    property var settings: null
    icon: "\u2637"
    label: qsTrId("arFov")
    from: 30
    to: 120
    value: settings ? settings.clampedFov : 90
}
