orvale_library(orvale_plugin_diagonstic_manager
  SOURCES diagonstic_manager_plugin.cpp
  PUBLIC orvale_data engine engine_window persistent_resources
  PRIVATE orvale_controller_ui fmt::fmt platform)
