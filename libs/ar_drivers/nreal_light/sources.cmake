ar_drivers_brand(nreal_light KINDS Nreal
  SOURCES device.cpp protocol.cpp
  TESTS tests/device_test.cpp tests/protocol_test.cpp tests/simulator.cpp
  FUZZERS fuzz/protocol_fuzzer.cpp)
if(TARGET ar_drivers_nreal_light_tests)
  # zlib's crc32 is the reference the frames' CRC-32 is checked against.
  find_package(ZLIB REQUIRED)
  target_link_libraries(ar_drivers_nreal_light_tests PRIVATE ZLIB::ZLIB)
endif()
