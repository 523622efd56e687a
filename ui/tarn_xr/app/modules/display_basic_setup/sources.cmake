# The AR view's basic set-up panel with the layouts' drawings.
app_sources(SOURCES display_preview.cpp display_preview.h basic_setup_state.cpp basic_setup_state.h
            QML_FILES DisplayBasicSetup.qml BasicModeSlider.qml DisplayPreview.qml
                      PreviewMonitor.qml UltrawidePreview.qml)
