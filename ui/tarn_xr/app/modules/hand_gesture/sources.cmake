# The hand gesture settings.
app_sources(QML_FILES HandGestureSettingsView.qml)
