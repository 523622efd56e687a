orvale_library(orvale_plugin_hand_gesture
  SOURCES hand_gesture_plugin.cpp hand_predicates.cpp
  PUBLIC orvale_data orvale_plugin_hand_tracking orvale_plugin_passthrough common_kvo desktop engine
         engine_scene hand_detection_camera hand_detection_detector persistent_resources
  PRIVATE orvale_plugin_panel_pointer fmt::fmt input_hooks logging)
