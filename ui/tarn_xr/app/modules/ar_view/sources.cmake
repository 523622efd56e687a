# The AR view.
app_sources(SOURCES ar_view_state.cpp ar_view_state.h
            QML_FILES ArView.qml)
