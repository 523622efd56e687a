# The custom display set-up with its saved set-ups.
app_sources(SOURCES saved_setups_state.cpp saved_setups_state.h advanced_setup_state.cpp
                    advanced_setup_state.h monitor_items_state.cpp monitor_items_state.h
            QML_FILES DisplayAdvancedSetup.qml DisplaySetupSelector.qml SavedSetups.qml
                      MonitorItems.qml)
