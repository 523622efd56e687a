# The WebXR browser's set-up in the UI host: its preferences store and its glasses link.
app_sources(SOURCES webxr_browser_setup.cpp webxr_browser_setup.h)
