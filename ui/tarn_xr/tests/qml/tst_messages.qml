import QtQuick
import QtTest
import TarnXR
import TarnXR.Common

// Message bars and dialogs as the screens show them.
Item {
    width: 1280
    height: 720

    MainApp { id: app }

    TestCase {
        name: "Messages"
        when: windowShown

        // Every item below `item`, depth first.
        function descendants(item) {
            let all = []
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                all.push(children[i])
                all = all.concat(descendants(children[i]))
            }
            return all
        }

        function barsSaying(text) {
            return descendants(app).filter(child => child.objectName === "messageText" && child.text === text)
        }

        function test_same_error_twice_gives_one_bar() {
            tryCompare(Router, "currentScreen", "SplashView")
            UI.presentError("Device lost")
            UI.presentError("Device lost")
            compare(barsSaying("Device lost").length, 1)
        }

        function test_long_error_is_cut() {
            const text = "x".repeat(401)
            UI.presentError(text)
            compare(barsSaying("x".repeat(400) + "...").length, 1)
        }

        function test_error_dialog_shows_the_text_with_cancel_and_ok() {
            UI.presentErrorDialog("Engine crashed")
            let dialog = null
            tryVerify(() => (dialog = findChild(app, "dialog")) !== null || findOverlayDialog() !== null)
            dialog = dialog || findOverlayDialog()
            compare(dialog.title, "Error")
            compare(dialog.content, "Engine crashed")
            compare(dialog.buttons, ["Cancel", "OK"])
            tryVerify(() => dialog.opened)
            dialog.close()
            tryVerify(() => !dialog.visible)
        }

        function findOverlayDialog() {
            const overlay = app.Window.window ? app.Window.window.contentItem : null
            return overlay ? findDialog(overlay) : null
        }

        function findDialog(item) {
            return descendants(item).find(child => child.objectName === "dialog") || null
        }
    }
}
