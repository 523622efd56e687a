orvale_library(orvale_plugin_gpu_capture
  SOURCES capture_context.cpp capture_registry.cpp cursor_overlay.cpp gpu_capture_plugin.cpp
          gpu_textures.cpp
  PUBLIC orvale_plugin_gpu_panel_material capture_targets concurrency desktop engine engine_scene
         engine_window renderer spdlog::spdlog
  PRIVATE fmt::fmt logging orvale_data)
