# Start-up: the library's entry, the root object, the screens' QML engine with the services as
# its singletons, and the main window.
app_sources(SOURCES main.cpp app_root.cpp app_root.h screen_engine.cpp screen_engine.h
                    screen_singletons.h
            QML_FILES MainApp.qml)
