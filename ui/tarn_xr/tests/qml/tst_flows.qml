import QtQuick
import QtTest
import TarnXR
import TarnXR.Common

// The router's flows with the placeholder pages: where each screen leads, what the back button
// does, named navigation into game mode and the value a closed page hands back.
Item {
    id: window
    width: 1280
    height: 720

    MainApp { id: app }

    TestCase {
        name: "Flows"
        when: windowShown

        // The page on top once the navigator has settled.
        function waitForScreen(name) {
            tryCompare(Router, "currentScreen", name)
            const navigator = findChild(app, "navigator")
            tryVerify(() => !navigator.busy && navigator.currentItem && navigator.currentItem.objectName === name)
            return navigator.currentItem
        }

        function test_1_splash_leads_to_the_first_run_page_once() {
            waitForScreen("SplashView")
            verify(StorageService.isFirstTime())
            Screens.leaveSplash()
            waitForScreen("AppInfoView")
            compare(Router.depth, 1)
            verify(!StorageService.isFirstTime())
            compare(findChild(waitForScreen("AppInfoView"), "backButton"), null)
        }

        function test_2_first_run_page_goes_home_and_pushes_show_a_back_button() {
            Router.go("AppInfoView", {}, false)
            const info = waitForScreen("AppInfoView")
            mouseClick(findChild(info, "continueButton"))
            const home = waitForScreen("HomeView")
            compare(Router.depth, 1)
            mouseClick(findChild(home, "settingsButton"))
            const settings = waitForScreen("SettingsView")
            compare(Router.depth, 2)
            const back = findChild(settings, "backButton")
            verify(back !== null)
            mouseClick(back)
            waitForScreen("HomeView")
            compare(Router.depth, 1)
        }

        function test_3_named_navigation_opens_game_mode_over_dashboard_and_home() {
            const device = { id: "xreal-air-1234", name: "XREAL Air" }
            verify(Router.goNamed("game-mode", device, { auto_start_service: "WEBXR" }))
            const gameMode = waitForScreen("GamingModeView")
            compare(Router.location, "/home/dashboard/game-mode?auto_start_service=WEBXR")
            compare(gameMode.parameters.auto_start_service, "WEBXR")
            compare(gameMode.device.id, "xreal-air-1234")
            // Only the exact words start a mode.
            wait(200)
            compare(Router.currentScreen, "GamingModeView")
            mouseClick(findChild(gameMode, "backButton"))
            const dashboard = waitForScreen("Dashboard")
            compare(dashboard.device.id, "xreal-air-1234")
            Router.pop()
            waitForScreen("HomeView")
            verify(!Router.goNamed("game-mode", null, {}))
        }

        function test_4_pushed_page_hands_back_its_value() {
            Router.goNamed("game-mode", { id: "rokid" }, {})
            waitForScreen("GamingModeView")
            let results = []
            Router.push("MonitorSelectionView", { device: { id: "rokid" } }, value => results.push(value))
            waitForScreen("MonitorSelectionView")
            Router.pop({ name: "HDMI-1" })
            waitForScreen("GamingModeView")
            Router.push("MonitorSelectionView", {}, value => results.push(value))
            waitForScreen("MonitorSelectionView")
            mouseClick(findChild(waitForScreen("MonitorSelectionView"), "backButton"))
            waitForScreen("GamingModeView")
            compare(results.length, 2)
            compare(results[0].name, "HDMI-1")
            compare(results[1], undefined)
        }

        function test_5_dashboard_pushes_pass_the_device_on() {
            Router.goNamed("dashboard", { id: "viture" }, {})
            const dashboard = waitForScreen("Dashboard")
            mouseClick(findChild(dashboard, "option1"))
            const ar = waitForScreen("ArView")
            compare(ar.device.id, "viture")
        }
    }
}
