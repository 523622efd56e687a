# The engine's GPU choice.
app_sources(SOURCES gpu_settings_state.cpp gpu_settings_state.h
            QML_FILES OrvaleGpuSettingsView.qml GpuChoiceCard.qml)
