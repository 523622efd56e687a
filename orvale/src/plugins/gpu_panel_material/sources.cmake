orvale_library(orvale_plugin_gpu_panel_material
  SOURCES gpu_panel_material.cpp
  PUBLIC engine_scene renderer
  PRIVATE engine_window)
