# The application's information.
app_sources(QML_FILES AppInfoView.qml)
