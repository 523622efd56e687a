pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The hand-gesture page: whether the engine starts with hand tracking (read at its next start),
// and the four gestures it knows.
SettingsPage {
    id: page
    objectName: "HandGestureSettingsView"
    property string screenName
    property bool handTracking: StorageService.useHandTracking()
    heading: qsTrId("settingsHandGestures")

    SettingsSection {
        Layout.bottomMargin: 0
        heading: qsTrId("settingsHandTrackingSection")
        SettingsTile {
            objectName: "handTrackingTile"
            glyph: "\u270B"
            title: qsTrId("settingsEnableHandTracking")
            switchable: true
            isOn: page.handTracking
            onSwitched: on => {
                StorageService.setUseHandTracking(on)
                page.handTracking = StorageService.useHandTracking()
            }
        }
    }
    Label {
        objectName: "handTrackingDisclaimer"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.bottomMargin: 12
        text: qsTrId("settingsHandTrackingDisclaimer")
        wrapMode: Text.Wrap
        font.pixelSize: 12
        opacity: 0.8
        color: AppColors.inkMuted
    }

    SettingsSection {
        heading: qsTrId("settingsGesturesSection")
        Repeater {
            model: [
                { glyph: "\uD83D\uDC4D", title: "gesturesThumbsUp", description: "settingsGestureThumbsUpDesc" },
                { glyph: "\uD83D\uDC4C", title: "gesturesPinch", description: "settingsGesturePinchDesc" },
                { glyph: "\u270C", title: "gesturesVictory", description: "settingsGestureVictoryDesc" },
                { glyph: "\uD83D\uDC46", title: "gesturesPoint", description: "settingsGesturePointDesc" }
            ]
            delegate: RowLayout {
                id: gesture
                required property var modelData
                required property int index
                objectName: "gesture" + index
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 14
                Label {
                    Layout.preferredWidth: 32
                    Layout.alignment: Qt.AlignTop
                    horizontalAlignment: Text.AlignHCenter
                    text: gesture.modelData.glyph
                    font.pixelSize: 22
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: qsTrId(gesture.modelData.title)
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        color: AppColors.ink
                    }
                    Label {
                        Layout.fillWidth: true
                        text: qsTrId(gesture.modelData.description)
                        wrapMode: Text.Wrap
                        opacity: 0.85
                        color: AppColors.inkMuted
                    }
                }
            }
        }
    }
}
