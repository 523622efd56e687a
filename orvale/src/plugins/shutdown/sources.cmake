orvale_library(orvale_plugin_shutdown
  SOURCES exit_flags.cpp shutdown_plugin.cpp
  PUBLIC orvale_data orvale_plugin_gpu_capture orvale_plugin_passthrough ar_bridge engine
         engine_scene spdlog::spdlog
  PRIVATE orvale_plugin_rendering_window_manager logging platform)
