import QtQuick
import TarnXR
import TarnXR.Common

// The resolution of new virtual displays, from the presets; starts on the last choice (else
// 1920x1080 FHD 16:9) and reports it once after the first frame, then every choice.
MyDropdown {
    id: picker
    objectName: "resolutionPicker"
    property string title
    property bool reported: false
    // The preset: {index, width, height, label, aspectRatio, refreshRates, compositeKey}.
    signal resolutionChosen(var preset)

    // The labels are unique: each stands for its preset.
    items: presets.labels
    value: presets.labels[presets.selectedIndex]
    onActivated: index => {
        presets.choose(index)
        picker.resolutionChosen(presets.preset(index))
    }

    ResolutionPickerState {
        id: presets
        title: picker.title
    }

    Connections {
        target: picker.Window.window
        enabled: !picker.reported
        function onFrameSwapped() {
            picker.reported = true
            picker.resolutionChosen(presets.preset(presets.selectedIndex))
        }
    }
}
