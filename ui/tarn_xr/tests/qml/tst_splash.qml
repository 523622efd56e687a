import QtQuick
import QtTest
import TarnXR
import TarnXR.Common

// The first screen on the native library's fake: the spinner while a check is out, the first-run
// page once and home after it, a missing installer, a driver that appears once installed, and
// Refresh's message before the checks answer.
Item {
    id: window
    width: 1280
    height: 720

    // qmllint disable unqualified
    readonly property var fake: NativeFake
    // qmllint enable unqualified

    MainApp { id: app }

    TestCase {
        name: "Splash"
        when: windowShown

        function waitForScreen(name) {
            tryCompare(Router, "currentScreen", name)
            const navigator = findChild(app, "navigator")
            tryVerify(() => !navigator.busy && navigator.currentItem && navigator.currentItem.objectName === name)
            return navigator.currentItem
        }
        function shown(within, name) {
            const item = findChild(within, name)
            return item !== null && item.visible
        }
        // The texts of the message bars on screen.
        function barTexts() {
            let texts = []
            const visit = item => {
                if (item.objectName === "messageText" && item.visible)
                    texts.push(item.text)
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(app)
            return texts
        }
        function freshSplash() {
            Router.go("SplashView", {}, false)
            return waitForScreen("SplashView")
        }

        function cleanup() {
            window.fake.holdChecks(false)
            window.fake.answerChecks(true)
            window.fake.setDriverAnswers([true])
        }

        function test_1_the_first_start_shows_the_spinner_then_the_first_run_page_then_home() {
            verify(StorageService.isFirstTime())
            window.fake.installRules()
            window.fake.holdChecks(true)
            const splash = freshSplash()
            tryVerify(() => window.fake.heldChecks() > 0)
            verify(shown(splash, "splashSpinner"))
            verify(!shown(splash, "missingItems"))
            verify(!shown(splash, "allGranted"))
            window.fake.answerChecks(true)
            waitForScreen("AppInfoView")
            compare(Router.depth, 1)
            verify(!StorageService.isFirstTime())

            window.fake.holdChecks(false)
            freshSplash()
            waitForScreen("HomeView")
            compare(Router.depth, 1)
        }

        function test_2_without_an_installer_no_elevated_run_is_asked_for() {
            window.fake.setDriverAnswers([false])
            const splash = freshSplash()
            tryVerify(() => shown(splash, "driverSection"))
            mouseClick(findChild(splash, "installDriverButton"))
            tryVerify(() => barTexts().includes("Failed to install drivers: Installer file not found"))
            compare(window.fake.adminRuns(), 0)
        }

        function test_3_a_driver_that_appears_once_installed_ends_on_all_granted() {
            window.fake.addInstaller()
            window.fake.setDriverAnswers([false, true])
            const splash = freshSplash()
            tryVerify(() => shown(splash, "driverSection"))
            mouseClick(findChild(splash, "installDriverButton"))
            tryVerify(() => shown(splash, "allGranted"), 10000)
            compare(findChild(splash, "allGrantedText").text,
                    "All permissions are granted, you can continue to the app")
            compare(window.fake.adminRuns(), 1)
            verify(!shown(splash, "missingItems"))
            compare(Router.currentScreen, "SplashView")
        }

        function test_4_refresh_says_so_before_the_checks_answer() {
            window.fake.setDriverAnswers([false])
            const splash = freshSplash()
            tryVerify(() => shown(splash, "missingItems"))
            window.fake.holdChecks(true)
            mouseClick(findChild(app, "refreshButton"))
            tryVerify(() => barTexts().includes("Refreshed permission status"))
            compare(window.fake.heldChecks(), 1)
            verify(shown(splash, "missingItems"))
        }
    }
}
