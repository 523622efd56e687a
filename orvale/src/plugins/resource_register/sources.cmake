orvale_library(orvale_plugin_resource_register
  SOURCES resource_register_plugin.cpp
  PUBLIC engine
  PRIVATE orvale_data common_kvo ipc_messages persistent_resources)
