# The glasses' on-screen display of a running engine.
app_sources(SOURCES osd_settings.cpp osd_settings.h glasses_osd_state.cpp glasses_osd_state.h
            QML_FILES GlassesOsdView.qml)
