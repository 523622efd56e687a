orvale_library(orvale_plugin_glasses_manager
  SOURCES electrochromic_film.cpp glass_state_loader.cpp glasses_event_system.cpp
          glasses_manager_plugin.cpp glasses_settings_page.cpp pairing_control.cpp
          screen_visibility.cpp
  PUBLIC orvale_controller_ui orvale_data ar_bridge common_kvo engine engine_scene engine_window
         ipc_messages persistent_resources
  PRIVATE ar_driver_utils fmt::fmt json logging platform renderer)
