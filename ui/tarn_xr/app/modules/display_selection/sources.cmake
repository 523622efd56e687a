# Placing displays: the display chooser, the resolution picker, new virtual displays and the
# engine's display list.
app_sources(SOURCES monitor_texts.cpp monitor_texts.h display_selection_state.cpp
                    display_selection_state.h resolution_picker_state.cpp resolution_picker_state.h
                    add_virtual_displays_state.cpp add_virtual_displays_state.h
                    monitor_selection_state.cpp monitor_selection_state.h
            QML_FILES DisplaySelectionWidget.qml DisplayResolutionPicker.qml AddVirtualDisplays.qml
                      MonitorSelectionView.qml)
