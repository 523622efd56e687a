import QtQuick

// Side-by-side stereo.
WebxrSwitchRow {
    icon: "\u25d1"
    title: qsTrId("webxrStereoMode")
    subtitle: qsTrId("webxrStereoModeSubtitle")
}
