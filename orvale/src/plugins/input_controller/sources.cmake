orvale_library(orvale_plugin_input_controller
  SOURCES input_controller_plugin.cpp
  PUBLIC orvale_data common_kvo engine engine_scene persistent_resources
  PRIVATE logging)
