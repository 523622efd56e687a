orvale_library(orvale_plugin_openxr
  SOURCES xr_plugin_steps.cpp orvale_session_config.cpp
  PUBLIC orvale_data
  PRIVATE openxr_binding xr_core)
