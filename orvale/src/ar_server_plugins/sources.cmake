# The server mode's pose outputs and standard-input commands.
orvale_library(orvale_ar_server_plugins
  SOURCES cli_command_handler.cpp host_address.cpp pose_relay.cpp pose_wire.cpp
          server_glasses_manager.cpp
          server_monado.cpp server_mouse_handler.cpp server_udp_handler.cpp
          server_websocket_handler.cpp socket_options.cpp websocket_server.cpp
  PUBLIC orvale_data ar_bridge common_kvo concurrency engine input_hooks ipc_messages
         persistent_resources platform
  PRIVATE Boost::headers ar_driver_utils fmt::fmt json line_framing logging)
