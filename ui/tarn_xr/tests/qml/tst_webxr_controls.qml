import QtQuick
import QtQuick.Layouts
import TarnXR
import TarnXR.Common
import TarnXR.WebXR

import QtTest

// The side panel's session controls and the toolbar button; screenshots in English and German.
ThemedRoot {
    id: root
    width: 480
    height: 480

    Component {
        id: panelComponent
        Rectangle {
            id: panel
            property var settings: Webxr.sessionSettings("")
            anchors.fill: parent
            color: AppColors.background
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                WebxrStereoControl { objectName: "stereo"; Layout.fillWidth: true; value: panel.settings.stereoEnabled }
                WebxrPassthroughControl { objectName: "passthrough"; Layout.fillWidth: true; value: panel.settings.passthroughEnabled }
                WebxrPassthroughFovControl {
                    objectName: "passthroughFov"
                    Layout.fillWidth: true
                    visible: panel.settings.passthroughEnabled
                    settings: panel.settings
                }
                WebxrFovControl { objectName: "fov"; Layout.fillWidth: true; settings: panel.settings }
                RowLayout {
                    BarIconButton { objectName: "reload"; icon: "\u21bb"; tooltip: qsTrId("webxrTooltipReload") }
                    BarIconButton { objectName: "settingsButton"; icon: "\u2699"; color: AppColors.primary; tooltip: qsTrId("webxrTooltipSettings") }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    SignalSpy { id: changes; signalName: "changed" }

    TestCase {
        name: "WebxrSessionControls"
        when: windowShown

        function cleanup() {
            LanguageSwitch.select("en")
            changes.clear()
        }

        function test_nothing_stored_shows_the_defaults() {
            const panel = createTemporaryObject(panelComponent, root)
            verify(!findChild(findChild(panel, "stereo"), "settingSwitch").checked)
            verify(!findChild(findChild(panel, "passthrough"), "settingSwitch").checked)
            verify(!findChild(panel, "passthroughFov").visible)
            const fov = findChild(panel, "fov")
            compare(findChild(fov, "fovValue").text, "90\u00b0")
            compare(findChild(fov, "fovSlider").value, 90)
            wait(50)
            grabImage(root).save("webxr_session_controls_en.png")
        }

        function test_out_of_range_values_are_shown_clamped() {
            const panel = createTemporaryObject(panelComponent, root, {
                settings: Webxr.sessionSettings('{"fov":150,"stereoEnabled":"x","passthroughEnabled":true,"passthroughFov":10}') })
            const fov = findChild(panel, "fov")
            compare(findChild(fov, "fovSlider").value, 120)
            compare(findChild(fov, "fovValue").text, "120\u00b0")
            const passthrough = findChild(panel, "passthroughFov")
            verify(passthrough.visible)
            compare(findChild(passthrough, "fovSlider").value, 45)
            compare(findChild(passthrough, "fovSlider").from, 45)
            compare(findChild(passthrough, "fovSlider").to, 170)
            verify(!findChild(findChild(panel, "stereo"), "settingSwitch").checked)
        }

        function test_slider_steps_in_whole_degrees_and_switches_report_their_state() {
            const panel = createTemporaryObject(panelComponent, root)
            const fov = findChild(panel, "fov")
            changes.target = fov
            const slider = findChild(fov, "fovSlider")
            slider.forceActiveFocus()
            // The keys go to the item with the active focus, which it has once the window does.
            tryVerify(() => slider.activeFocus)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(changes.count, 2)
            compare(changes.signalArguments[0][0], 91)
            compare(changes.signalArguments[1][0], 92)
            const stereo = findChild(panel, "stereo")
            changes.clear()
            changes.target = stereo
            mouseClick(findChild(stereo, "settingSwitch"))
            compare(changes.count, 1)
            compare(changes.signalArguments[0][0], true)
        }

        function test_german() {
            LanguageSwitch.select("de")
            createTemporaryObject(panelComponent, root, {
                settings: Webxr.sessionSettings('{"passthroughEnabled":true}') })
            wait(50)
            grabImage(root).save("webxr_session_controls_de.png")
        }
    }
}
