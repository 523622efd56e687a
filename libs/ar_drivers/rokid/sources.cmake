ar_drivers_brand(rokid KINDS Rokid
  SOURCES device.cpp model.cpp protocol.cpp
  TESTS tests/protocol_test.cpp tests/device_test.cpp
  FUZZERS fuzz/report_fuzzer.cpp)
