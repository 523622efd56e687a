import QtQuick

// Camera passthrough.
WebxrSwitchRow {
    icon: "\u25a3"
    title: qsTrId("webxrCameraPassthrough")
    subtitle: qsTrId("webxrCameraPassthroughSubtitle")
}
