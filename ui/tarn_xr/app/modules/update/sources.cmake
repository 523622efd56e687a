# The update screen and its button.
app_sources(QML_FILES UpdateView.qml CheckUpdateButton.qml)
