orvale_library(orvale_plugin_debug_grid
  SOURCES debug_grid.cpp
  PUBLIC engine engine_scene)
