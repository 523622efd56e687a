# The page of screens still to come.
app_sources(QML_FILES PlaceholderPage.qml)
