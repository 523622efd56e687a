orvale_library(orvale_plugin_recenter
  SOURCES recenter_plugin.cpp
  PUBLIC orvale_data engine engine_scene persistent_resources)
