# The engine's shared records and services, below every feature: the start options, the app and
# UI state, the marks and messages the features share, the key capture and the diagnostics rows.
orvale_library(orvale_data
  SOURCES check_gpu.cpp conditions.cpp curved_panel_mesh.cpp desktop.cpp desktop_input.cpp
          device_options.cpp diagnostics_rows.cpp glass_setting_apply_gate.cpp key_capture.cpp
          panic_report.cpp plugin_steps.cpp pointer.cpp remote_keyboard_input.cpp
          video_renderer_info.cpp
  PUBLIC Threads::Threads ar_bridge ar_driver_utils capture_targets common_kvo desktop engine
         engine_scene engine_window hand_detection_camera hand_detection_detector input_hooks
         input_keys ipc_messages json persistent_resources
  PRIVATE Vulkan::Vulkan desktop_wayland fmt::fmt logging renderer)
