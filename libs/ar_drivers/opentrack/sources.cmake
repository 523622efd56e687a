ar_drivers_brand(opentrack KINDS Remote
  SOURCES device.cpp protocol.cpp udp_socket.cpp
  TESTS tests/protocol_test.cpp tests/device_test.cpp
  FUZZERS fuzz/datagram_fuzzer.cpp)
