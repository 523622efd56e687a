ar_drivers_brand(xreal_air KINDS Xreal
  SOURCES device.cpp hid_reads.cpp imu_config.cpp mcu_link.cpp protocol.cpp
  TESTS tests/bridge_test.cpp tests/device_test.cpp tests/protocol_test.cpp tests/simulator.cpp
  FUZZERS fuzz/protocol_fuzzer.cpp)
if(TARGET ar_drivers_xreal_air_tests)
  # zlib's crc32 is the reference the packets' CRC-32 is checked against.
  find_package(ZLIB REQUIRED)
  # The whole tracking bridge runs over the simulated glasses.
  target_link_libraries(ar_drivers_xreal_air_tests PRIVATE ZLIB::ZLIB ar_bridge)
endif()
