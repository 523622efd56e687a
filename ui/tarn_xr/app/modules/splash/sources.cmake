# The splash screen.
app_sources(SOURCES splash_state.cpp splash_state.h
            QML_FILES SplashView.qml)
