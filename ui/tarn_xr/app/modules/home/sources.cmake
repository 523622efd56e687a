# The home screen.
app_sources(SOURCES home_state.cpp home_state.h
            QML_FILES HomeView.qml)
