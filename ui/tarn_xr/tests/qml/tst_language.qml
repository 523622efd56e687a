import QtQuick
import QtTest
import TarnXR
import TarnXR.Common

// The language page: the system entry first, the seven languages in menu order, and a choice
// that changes every text at once.
Item {
    width: 1280
    height: 720

    MainApp { id: app }

    TestCase {
        name: "Language"
        when: windowShown

        function waitForScreen(name) {
            tryCompare(Router, "currentScreen", name)
            const navigator = findChild(app, "navigator")
            tryVerify(() => !navigator.busy && navigator.currentItem && navigator.currentItem.objectName === name)
            return navigator.currentItem
        }

        function test_choice_switches_texts_live_and_system_clears_it() {
            const splash = waitForScreen("SplashView")
            const continueButton = findChild(splash, "continueButton")
            compare(continueButton.text, "Continue")

            Router.push("LanguageSelectionView", {})
            let languagePage = waitForScreen("LanguageSelectionView")
            const codes = Array.from(AppLocales.languages, entry => entry.code)
            compare(codes, ["en", "zh", "ja", "de", "es", "fr", "ru"])
            const german = findChild(languagePage, "language_de")
            tryVerify(() => german !== null && german.visible)
            mouseClick(german)
            waitForScreen("SplashView")
            compare(StorageService.appLocale, "de")
            compare(S.currentCode, "de")
            compare(continueButton.text, "Weiter")

            Router.push("LanguageSelectionView", {})
            languagePage = waitForScreen("LanguageSelectionView")
            const system = findChild(languagePage, "systemLanguage")
            tryVerify(() => system !== null && system.visible)
            mouseClick(system)
            waitForScreen("SplashView")
            compare(StorageService.appLocale, "")
            compare(S.currentCode, "en")
            compare(continueButton.text, "Continue")
        }
    }
}
