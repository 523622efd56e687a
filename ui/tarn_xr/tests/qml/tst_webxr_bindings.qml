import QtQuick
import QtTest
import TarnXR
import TarnXR.WebXR

// The bindings page and its two sheets: refusals of the key sheet, the order of chosen mouse
// buttons, Reset and Save; screenshots in English and German.
ThemedRoot {
    id: root
    width: 1280
    height: 900

    Component {
        id: pageComponent
        WebxrBindingsEditorPage {
            anchors.fill: parent
            bindings: Webxr.playModeBindings('{"forwardKeys":["KeyW","KeyE"],"triggerMouseButtons":[0]}')
        }
    }

    SignalSpy { id: saveSpy; signalName: "save" }
    SignalSpy { id: finishedSpy; signalName: "finished" }

    TestCase {
        name: "WebxrBindingsEditor"
        when: windowShown

        function cleanup() {
            LanguageSwitch.select("en")
            saveSpy.clear(); finishedSpy.clear()
        }

        function openPage() {
            const page = createTemporaryObject(pageComponent, root)
            saveSpy.target = page
            finishedSpy.target = page
            return page
        }
        function tileValue(page, field) {
            return findChild(findChild(page, "tile_" + field), "bindingValue").text
        }

        function test_key_sheet_refuses_with_its_reasons_and_keeps_escape() {
            const page = openPage()
            compare(tileValue(page, "forwardKeys"), "W, E")
            const sheet = page.editKeys("forwardKeys", "Forward")
            tryCompare(sheet, "opened", true)
            const area = findChild(sheet.contentItem, "keyArea")
            tryVerify(() => area.activeFocus)
            const error = findChild(sheet.contentItem, "keyError")

            keyClick(Qt.Key_W)
            compare(error.text, "Already assigned")
            verify(error.visible)
            compare(sheet.keys, ["KeyW", "KeyE"])
            keyClick(Qt.Key_F1)
            compare(error.text, "Unsupported key")
            keyPress(Qt.Key_A)
            keyPress(Qt.Key_A)
            keyRelease(Qt.Key_A)
            compare(sheet.keys, ["KeyW", "KeyE", "KeyA"])
            verify(!findChild(sheet.contentItem, "addKey").visible)
            keyClick(Qt.Key_S)
            compare(error.text, "Max 3 keys")
            compare(sheet.keys, ["KeyW", "KeyE", "KeyA"])

            waitForItemPolished(findChild(sheet.contentItem, "keyChips"))
            mouseClick(findChild(sheet.contentItem, "keyChip_KeyE"))
            compare(sheet.keys, ["KeyW", "KeyA"])
            verify(findChild(sheet.contentItem, "addKey").visible)
            compare(error.text, "Max 3 keys")
            tryVerify(() => area.activeFocus)

            keyClick(Qt.Key_Escape)
            verify(sheet.opened)
            keyClick(Qt.Key_Up)
            compare(sheet.keys, ["KeyW", "KeyA", "ArrowUp"])
            compare(error.text, "")
            grabImage(root).save("webxr_key_sheet_en.png")

            mouseClick(findChild(sheet.contentItem, "keysDone"))
            tryCompare(sheet, "visible", false)
            compare(tileValue(page, "forwardKeys"), "W, A, \u2191")
            compare(saveSpy.count, 0)
        }

        function test_mouse_sheet_keeps_the_order_of_choosing() {
            const page = openPage()
            const sheet = page.editMouseButtons("squeezeMouseButtons", "Squeeze — mouse")
            tryCompare(sheet, "opened", true)
            mouseClick(findChild(sheet.contentItem, "mouseChip0"))
            compare(sheet.buttons, [2, 0])
            mouseClick(findChild(sheet.contentItem, "mouseChip1"))
            compare(sheet.buttons, [2, 0])
            mouseClick(findChild(sheet.contentItem, "mouseChip0"))
            mouseClick(findChild(sheet.contentItem, "mouseChip1"))
            compare(sheet.buttons, [2, 1])
            mouseClick(findChild(sheet.contentItem, "buttonsDone"))
            tryCompare(sheet, "visible", false)
            const group = findChild(page, "group_squeezeMouseButtons")
            compare(findChild(findChild(group, "mouseRow"), "bindingValue").text, "Right click, Middle click")
        }

        function test_a_sheet_closed_without_done_changes_nothing() {
            const page = openPage()
            const sheet = page.editKeys("forwardKeys", "Forward")
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_D)
            sheet.close()
            tryCompare(sheet, "visible", false)
            compare(tileValue(page, "forwardKeys"), "W, E")
        }

        function test_squeeze_has_only_its_mouse_row() {
            const page = openPage()
            const squeeze = findChild(page, "group_squeezeMouseButtons")
            verify(!findChild(squeeze, "keyboardRow").visible)
            verify(findChild(squeeze, "mouseRow").visible)
            const trigger = findChild(page, "group_triggerMouseButtons")
            verify(findChild(trigger, "keyboardRow").visible)
            compare(findChild(findChild(trigger, "keyboardRow"), "bindingValue").text, "Space")
            compare(findChild(findChild(trigger, "mouseRow"), "bindingValue").text, "Left click")
            compare(findChild(findChild(findChild(page, "group_aButtonMouseButtons"), "mouseRow"),
                              "bindingValue").text, "\u2014")
        }

        function test_reset_then_back_stores_nothing() {
            const page = openPage()
            mouseClick(findChild(page, "reset"))
            compare(tileValue(page, "forwardKeys"), "W, \u2191")
            mouseClick(findChild(page, "back"))
            compare(saveSpy.count, 0)
            compare(finishedSpy.count, 1)
            compare(finishedSpy.signalArguments[0][0], undefined)
        }

        function test_reset_then_save_hands_over_the_defaults() {
            const page = openPage()
            mouseClick(findChild(page, "reset"))
            mouseClick(findChild(page, "save"))
            compare(saveSpy.count, 1)
            compare(Webxr.playModeBindingsJson(saveSpy.signalArguments[0][0]),
                    Webxr.playModeBindingsJson(Webxr.playModeBindings("{}")))
            compare(finishedSpy.count, 1)
            compare(Webxr.playModeBindingsJson(finishedSpy.signalArguments[0][0]),
                    Webxr.playModeBindingsJson(Webxr.playModeBindings("{}")))
        }

        function test_screenshots() {
            let page = openPage()
            wait(50)
            grabImage(root).save("webxr_bindings_page_en.png")
            page.destroy()
            LanguageSwitch.select("de")
            page = openPage()
            wait(50)
            grabImage(root).save("webxr_bindings_page_de.png")
            const sheet = page.editKeys("forwardKeys", "Vorwärts")
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_F1)
            wait(50)
            grabImage(root).save("webxr_key_sheet_de.png")
        }
    }
}
