import QtQuick
import TarnXR

// Camera passthrough.
WebxrSwitchRow {
    icon: "\u25a3"
    title: qsTrId("webxrCameraPassthrough")
    subtitle: qsTrId("webxrCameraPassthroughSubtitle")
}
