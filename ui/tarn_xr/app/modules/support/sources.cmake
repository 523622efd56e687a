# The support links and the support dialog.
app_sources(QML_FILES ContactUsButton.qml SupportUsButton.qml AppControlDocsButton.qml
                      DonationButton.qml SupportDialog.qml)
