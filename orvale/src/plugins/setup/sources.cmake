orvale_library(orvale_plugin_setup
  SOURCES desktop_monitors.cpp openxr_start.cpp scene_setup.cpp setup_plugin.cpp start_up_state.cpp track_monitors.cpp
  PUBLIC orvale_data common_kvo engine engine_scene engine_window persistent_resources
  PRIVATE desktop json logging)
