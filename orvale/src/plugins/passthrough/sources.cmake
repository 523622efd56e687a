orvale_library(orvale_plugin_passthrough
  SOURCES passthrough_capture.cpp passthrough_page.cpp passthrough_plugin.cpp
  PUBLIC orvale_controller_ui orvale_data concurrency engine engine_scene hand_detection_camera
         hand_detection_detector persistent_resources
  PRIVATE fmt::fmt logging utf8)
