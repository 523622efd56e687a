orvale_library(orvale_plugin_popup
  SOURCES popup_plugin.cpp
  PUBLIC orvale_data engine engine_scene engine_window
  PRIVATE logging)
