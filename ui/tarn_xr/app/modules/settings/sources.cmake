# The settings screen and its pages.
app_sources(SOURCES settings_state.cpp settings_state.h settings_reset.cpp settings_reset.h
            QML_FILES SettingsButton.qml SettingsPage.qml SettingsSection.qml SettingsTile.qml
                      SettingsView.qml LicenceView.qml)
