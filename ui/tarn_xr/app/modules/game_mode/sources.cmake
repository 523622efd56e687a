# Game mode: the game pad over UDP, the server configurations, and the VRto3D driver with its
# configuration and releases.
app_sources(SOURCES gamepad_udp_server.cpp gamepad_udp_server.h gamepad_feed.cpp gamepad_feed.h
                    gamepad_state.cpp gamepad_state.h server_config_rules.cpp server_config_rules.h
                    server_modes.cpp server_modes.h gaming_mode_state.cpp gaming_mode_state.h
                    game_mode_connection_state.cpp game_mode_connection_state.h
                    vrto3d_json_manager.cpp vrto3d_json_manager.h vrto3d_config_state.cpp
                    vrto3d_config_state.h
                    vrto3d_driver_manager.cpp vrto3d_driver_manager.h file_download_dialog.cpp
                    file_download_dialog.h
            QML_FILES GamepadView.qml GamingModeView.qml HandlerCard.qml
                      NetworkProtocolConfigEditorDialog.qml MouseEventHandlerConfigEditDialog.qml
                      GameModeConnectionView.qml VrTo3dConfigManager.qml ConfigSection.qml
                      ConfigNumberField.qml ConfigKeyDropdown.qml ConfigSwitch.qml
                      UserSettingCard.qml SteamVrActionChip.qml FileDownloadDialog.qml)
# The driver's archive is unpacked into place.
target_link_libraries(app PRIVATE archive_utils)
