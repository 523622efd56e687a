# The readers of what reaches the UI host from outside: the preferences file and the records it
# keeps, the program's links, the update feed, "endpoints.json", the engine's GPU report, VRto3D's
# release feed and the OpenTrack datagrams. Qt Core and Gui only, so each is fuzzed on its own;
# `app` holds them whole.
set(readers services/preferences_store.cpp services/deep_link.cpp services/update_feed.cpp
            services/update_feed.h services/endpoint_overrides.cpp services/gpu_check.cpp
            services/gpu_check.h services/opentrack_pose.cpp services/opentrack_pose.h
            models/stored_records.cpp models/server_configs.cpp
            modules/game_mode/vrto3d_releases.cpp modules/game_mode/vrto3d_releases.h)
list(TRANSFORM readers PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)
tarn_library(app_readers SOURCES ${readers} PUBLIC Qt6::Core Qt6::Gui json http_transfer
             PRIVATE platform fmt::fmt ar_driver_utils)
target_include_directories(app_readers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# The services the screens reach as singletons, the engine's process and link, and the native
# library's bridge.
app_sources(SOURCES deep_link_service.cpp deep_link_service.h url_scheme.cpp url_scheme.h
                    camera_permission.cpp camera_permission.h engine_process.cpp engine_run.cpp
                    engine_run.h global_hotkeys.cpp global_hotkeys.h hotkey_service.cpp
                    hotkey_service.h output_lines.cpp output_lines.h
                    file_service.cpp file_service.h language_switch.cpp language_switch.h
                    device_rules.cpp device_rules.h native_bridge_service.cpp
                    native_bridge_service.h native_library.cpp orvale_command.cpp
                    orvale_command.h orvale_displays.cpp orvale_link.cpp orvale_process.cpp
                    orvale_process_request.h orvale_service.cpp orvale_service.h
                    poly_haven_service.cpp poly_haven_service.h qml_network.cpp qml_network.h
                    play_mode_input.cpp play_mode_input.h progress_indicator.h
                    storage_service.cpp storage_service.h virtual_display_service.cpp
                    virtual_display_service.h webxr_preferences.cpp webxr_preferences.h
                    usb_rules.cpp usb_rules.h wifi_address.cpp wifi_address.h)

# Updates, support links and review prompts, the tray icon, analytics and OpenTrack poses.
find_package(OpenSSL REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Network Widgets)
app_sources(SOURCES endpoints.cpp endpoints.h package_signature.cpp package_signature.h
                    updater.cpp updater.h in_app_update_service.cpp in_app_update_service.h
                    usage_store.cpp usage_store.h user_feedback_service.cpp
                    user_feedback_service.h tarn_analytics.cpp tarn_analytics.h
                    analytics_service.cpp analytics_service.h window_position.cpp
                    window_position.h tray_service.cpp tray_service.h)
target_link_libraries(app PUBLIC Qt6::Network Qt6::Widgets PRIVATE OpenSSL::Crypto ar_driver_utils)
# The update installs into the installed program's versions (the start-up reports a healthy start).
target_link_libraries(app PRIVATE installed_layout)
# Test builds sign updates with their own key pair, named in "endpoints.json".
if(TARN_TESTS)
  target_compile_definitions(app PRIVATE TARN_UPDATE_KEY_FROM_FILE)
endif()
