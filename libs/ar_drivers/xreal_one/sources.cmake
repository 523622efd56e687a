ar_drivers_brand(xreal_one KINDS XrealOne
  SOURCES device.cpp protocol.cpp settings.cpp tcp_stream.cpp
  TESTS tests/protocol_test.cpp tests/settings_test.cpp tests/device_test.cpp
        tests/glasses_network.cpp
  FUZZERS fuzz/frame_fuzzer.cpp)
# The link test runs the tracking bridge over the driver.
if(TARGET ar_drivers_xreal_one_tests)
  target_link_libraries(ar_drivers_xreal_one_tests PRIVATE ar_bridge)
endif()
