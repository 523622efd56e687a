orvale_library(orvale_plugin_rendering_window_manager
  SOURCES camera_view.cpp display_layout_rows.cpp display_page.cpp display_panels.cpp
          display_sync.cpp grid_layout.cpp panel_rows.cpp panel_setups.cpp
          rendering_window_manager_plugin.cpp viewport_fit.cpp
  PUBLIC orvale_controller_ui orvale_data orvale_plugin_gpu_capture orvale_plugin_gpu_panel_material
         capture_targets common_kvo desktop engine engine_scene ipc_messages persistent_resources
         spdlog::spdlog
  PRIVATE orvale_plugin_hotkeys fmt::fmt json logging renderer)
