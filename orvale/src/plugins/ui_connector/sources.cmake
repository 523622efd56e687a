orvale_library(orvale_plugin_ui_connector
  SOURCES ui_connector_plugin.cpp ui_link.cpp glasses_settings_requests.cpp
  PUBLIC orvale_data concurrency engine ipc_messages persistent_resources
  PRIVATE fmt::fmt input_keys json line_framing logging platform)
