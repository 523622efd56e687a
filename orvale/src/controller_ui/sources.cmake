# The in-engine menu: its frame, shared controls, theme, fonts, launcher, centre window, keys and
# the seams the features fill with their pages.
orvale_library(orvale_controller_ui
  SOURCES controller_ui_plugin.cpp diagnostics_overlay.cpp editor_row.cpp main_controls_page.cpp
          menu_controls.cpp menu_fonts.cpp menu_frame.cpp menu_keys.cpp menu_launcher.cpp
          menu_scope.cpp menu_theme.cpp menu_window.cpp
  PUBLIC orvale_data orvale_plugin_gpu_panel_material common_kvo engine engine_scene engine_window
         hand_detection_camera hand_detection_detector ipc_messages persistent_resources renderer
  PRIVATE fmt::fmt)
