# The environments screen (the assets folder's listing and imports, and the one enabled asset),
# the Poly Haven browser page and its download dialog; the file dialogs and the export they share.
app_sources(SOURCES asset_picker.cpp asset_picker.h poly_haven_browser_state.cpp
                    poly_haven_browser_state.h download_asset_dialog_state.cpp
                    download_asset_dialog_state.h asset_folder.cpp asset_folder.h
                    manage_environment_state.cpp manage_environment_state.h
            QML_FILES PolyHavenBrowserPage.qml PolyHavenAssetCard.qml DownloadAssetDialog.qml
                      ManageEnvironment.qml)
# Imported archives are unpacked into the assets folder.
target_link_libraries(app PRIVATE archive_utils)
