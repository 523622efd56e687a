import QtQuick
import TarnXR
import TarnXR.Common

// The settings page: common settings, the app's pages and links, and the advanced options the
// engine is started with, with the reset of the engine's stored settings.
SettingsPage {
    id: page
    objectName: "SettingsView"
    property string screenName
    heading: qsTrId("settingsTitle")

    SettingsState { id: settings }

    SettingsSection {
        heading: qsTrId("settingsCommon")
        SettingsTile {
            objectName: "languageTile"
            glyph: "\uD83C\uDF10"
            title: qsTrId("settingsLanguage")
            value: StorageService.appLocale === "" ? qsTrId("settingsSystemLanguage")
                                                   : AppLocales.nameOf(StorageService.appLocale)
            navigation: true
            onActivated: settings.open("LanguageSelectionView")
        }
        SettingsTile {
            objectName: "hotkeysTile"
            glyph: "\u2328"
            title: qsTrId("settingsManageHotkeys")
            navigation: true
            onActivated: settings.open("ManageHotkey")
        }
        SettingsTile {
            objectName: "glassesSettingsTile"
            visible: settings.glassesSettingsShown
            glyph: "\uD83D\uDC53"
            title: qsTrId("dashboardGlassesSettings")
            navigation: true
            onActivated: settings.open("GlassesSettings")
        }
        SettingsTile {
            objectName: "logsTile"
            glyph: "\uD83D\uDCC4"
            title: qsTrId("settingsLogs")
            onActivated: Log.openLogDirectory()
        }
    }

    SettingsSection {
        heading: qsTrId("settingsAppInfo")
        SettingsTile {
            objectName: "instructionsTile"
            glyph: "\uD83D\uDCD6"
            title: qsTrId("settingsAppInstructions")
            onActivated: SupportLinks.openDocs()
        }
        SettingsTile {
            objectName: "featuresTile"
            glyph: "\u2728"
            title: qsTrId("settingsFeatures")
            onActivated: SupportLinks.openFeatures()
        }
        SettingsTile {
            objectName: "contactTile"
            glyph: "\u2709"
            title: qsTrId("settingsContactUs")
            onActivated: SupportLinks.openWebSite()
        }
        SettingsTile {
            objectName: "supportTile"
            glyph: "\u2665"
            title: qsTrId("settingsSupportUs")
            onActivated: SupportLinks.openDonationPage()
        }
        SettingsTile {
            objectName: "checkUpdateTile"
            glyph: "\u21BB"
            title: qsTrId("settingsCheckUpdate")
            onActivated: settings.checkForUpdates()
        }
        SettingsTile {
            objectName: "licenceTile"
            glyph: "\u00A7"
            title: qsTrId("settingsViewLicense")
            navigation: true
            onActivated: settings.open("LicenceView")
        }
    }

    SettingsSection {
        heading: qsTrId("settingsAdvanced")
        SettingsTile {
            objectName: "gpuTile"
            glyph: "\uD83D\uDDA5"
            title: qsTrId("settingsGpuBackend")
            navigation: true
            onActivated: settings.open("OrvaleGpuSettingsView")
        }
        SettingsTile {
            objectName: "detectUsbTile"
            glyph: "\uD83D\uDD0C"
            title: qsTrId("settingsDetectUsb")
            navigation: true
            onActivated: settings.open("DetectUsbView")
        }
        SettingsTile {
            objectName: "use6dofTile"
            glyph: "\u2316"
            title: qsTrId("settingsUse6dof")
            switchable: true
            isOn: settings.use6dof
            onSwitched: on => settings.use6dof = on
        }
        SettingsTile {
            objectName: "passthroughTile"
            glyph: "\uD83D\uDC41"
            title: qsTrId("settingsUsePassthrough")
            switchable: true
            isOn: settings.usePassthrough
            onSwitched: on => settings.usePassthrough = on
        }
        SettingsTile {
            objectName: "handGesturesTile"
            glyph: "\u270B"
            title: qsTrId("settingsHandGestures")
            navigation: true
            onActivated: settings.open("HandGestureSettingsView")
        }
        SettingsTile {
            objectName: "remoteTile"
            glyph: "\uD83D\uDCE1"
            title: qsTrId("settingsUseRemoteDevice")
            switchable: true
            isOn: settings.useRemote
            onSwitched: on => settings.useRemote = on
        }
        SettingsTile {
            objectName: "openXrTile"
            visible: Capabilities.supportsOpenXRDevice
            glyph: "\u25C9"
            title: qsTrId("settingsUseOpenXr")
            switchable: true
            isOn: settings.useOpenXr
            onSwitched: on => settings.useOpenXr = on
        }
        SettingsTile {
            objectName: "donationTile"
            glyph: "\u2615"
            title: qsTrId("settingsDontShowDonation")
            switchable: true
            isOn: settings.dontShowDonation
            onSwitched: on => settings.dontShowDonation = on
        }
        SettingsTile {
            objectName: "resetTile"
            glyph: "\u27F2"
            title: qsTrId("settingsResetOrvale")
            onActivated: settings.showResetDialog()
        }
    }
}
