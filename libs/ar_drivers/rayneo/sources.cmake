ar_drivers_brand(rayneo KINDS RayNeo
  SOURCES device.cpp model.cpp protocol.cpp
  TESTS tests/protocol_test.cpp tests/model_test.cpp tests/device_test.cpp tests/bridge_test.cpp
  FUZZERS fuzz/report_fuzzer.cpp)
# The shutdown test runs the tracking bridge over the driver.
if(TARGET ar_drivers_rayneo_tests)
  target_link_libraries(ar_drivers_rayneo_tests PRIVATE ar_bridge)
endif()
