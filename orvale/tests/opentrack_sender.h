#pragma once

// A Python OpenTrack sender for the Remote source: the pose with the given yaw (degrees) every
// 2 ms to 127.0.0.1 and the given port, until its standard input ends.
//   ChildProcess("/usr/bin/python3", {"-c", kOpenTrackSender, port, yaw}, {}, open_pipe)

#include <chrono>
#include <string>

#include "platform_testing/child_process.h"

namespace orvale::testing {

// The port the engine's Remote source announced on standard output; 0 when it did not within
// `limit`.
inline int announced_remote_port(platform::testing::ChildProcess& engine,
                                 std::chrono::milliseconds limit) {
  const std::string announced = "Local IP address: 127.0.0.1:";
  if (!engine.wait_for_output(announced, limit)) return 0;
  const std::string& out = engine.standard_output();
  return std::stoi(out.substr(out.find(announced) + announced.size()));
}

inline constexpr const char* kOpenTrackSender = R"(
import select, socket, struct, sys
port, yaw = int(sys.argv[1]), float(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
while True:
    s.sendto(struct.pack('<6d', 0.0, 0.0, 0.0, yaw, 0.0, 0.0), ('127.0.0.1', port))
    readable, _, _ = select.select([sys.stdin], [], [], 0.002)
    if readable and not sys.stdin.buffer.read1(1):
        break
)";

}  // namespace orvale::testing
