orvale_library(orvale_plugin_panel_pointer
  SOURCES panel_pointer.cpp
  PUBLIC orvale_data common_kvo desktop engine engine_scene
  PRIVATE fmt::fmt input_hooks logging)
