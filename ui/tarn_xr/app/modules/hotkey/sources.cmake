# The hotkeys page.
app_sources(SOURCES hotkey_state.cpp hotkey_state.h
            QML_FILES ManageHotkey.qml KeyCaps.qml)
