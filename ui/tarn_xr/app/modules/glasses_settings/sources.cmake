# The glasses' settings of a running engine.
app_sources(SOURCES glasses_settings_edit.cpp glasses_settings_edit.h glasses_settings_state.cpp
                    glasses_settings_state.h
            QML_FILES GlassesSettings.qml SettingsCard.qml AxisSensitivitySlider.qml
                      AxisPairing.qml)
