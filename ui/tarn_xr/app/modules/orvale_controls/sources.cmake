# The buttons that start, stop and steer the engine, with the move pad and its keyboard capture.
app_sources(SOURCES move_pad.cpp move_pad.h keyboard_capture.cpp keyboard_capture.h
                    x11_key_repeat.cpp x11_key_repeat.h orvale_controls_state.cpp
                    orvale_controls_state.h
            QML_FILES OrvaleButton.qml MoveButton.qml RemoveAllButton.qml DisconnectButton.qml
                      ConnectOrvaleButton.qml TooltipWrapper.qml OrvaleButtons.qml
                      OrvaleKeyboardMovePad.qml)
# The move pad's key repeats, on Qt's X connection.
target_link_libraries(app PRIVATE X11)
