# The stabiliser over the detector's publications, a library of its own for its tests.
orvale_library(orvale_hand_tracking SOURCES hand_tracking_stabilizer.cpp
  PUBLIC hand_detection_frame)
orvale_library(orvale_plugin_hand_tracking
  SOURCES hand_detect_thread.cpp hand_gizmos.cpp hand_scene.cpp hand_tracking_page.cpp
          passthrough_hand_tracking_plugin.cpp
  PUBLIC orvale_controller_ui orvale_data orvale_hand_tracking orvale_plugin_passthrough engine
         engine_scene engine_window hand_detection_camera hand_detection_detector
         persistent_resources
  PRIVATE logging)
