orvale_library(orvale_plugin_hotkeys
  SOURCES binding_labels.cpp captured_input.cpp hotkey_editor.cpp hotkey_plugin.cpp
          key_bindings_page.cpp
  PUBLIC orvale_controller_ui orvale_data common_kvo concurrency engine engine_scene engine_window
         input_hooks input_keys ipc_messages persistent_resources
  PRIVATE fmt::fmt json logging)
