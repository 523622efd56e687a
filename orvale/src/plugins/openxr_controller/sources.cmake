orvale_library(orvale_plugin_openxr_controller
  SOURCES controller_interactions.cpp controller_pointers.cpp handle_action.cpp handle_hover.cpp
          openxr_controller_plugin.cpp panel_hit.cpp window_control_handles.cpp
  PUBLIC orvale_data engine engine_scene openxr_binding xr_core
  PRIVATE orvale_plugin_panel_pointer input_hooks logging)
