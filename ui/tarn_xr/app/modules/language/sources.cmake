# The language choice.
app_sources(QML_FILES LanguageSelectionView.qml)
