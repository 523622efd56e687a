// The pose servers through the real program: OpenTrack datagrams into `orvale --ar-device-type
// {"Remote":...} web-socket` (and `udp`), the clients' kernel receive stamps (SO_TIMESTAMPNS).
// The websocket cases run 1, 50 and 250 clients at 1000 and 2000 poses a second, each against
// orvale and against a node `ws` server fed the same datagrams in the same run, both warmed for a
// few seconds first: p50 and p99 from a pose's datagram until the last client had it, the share
// of (pose, client) pairs lost, and the ratio of the p99s; and 50 clients beside 200 idle
// connections and one client that never reads. The UDP case: datagram in to datagram out.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using Clock = std::chrono::system_clock;  // the clock of the kernel's receive stamps
using namespace std::chrono_literals;
using platform::testing::ChildProcess;

constexpr std::chrono::seconds kWarmUp{3};
constexpr std::chrono::seconds kMeasured{2};
constexpr int kReaders = 4;
// The head turns through kKeys steps of kYawStep degrees from -kYawSpan.
constexpr int kKeys = 6000;
constexpr double kYawStep = 0.05;
constexpr double kYawSpan = 150.0;
constexpr std::size_t kWebSocketFrame = 34;  // a 2-byte header and the 32-byte pose

constexpr const char* kUpgrade =
    "GET /bench HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

sockaddr_in loopback(std::uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

std::uint16_t free_port(int type) {
  platform::UniqueFd socket(::socket(AF_INET, type, 0));
  sockaddr_in address = loopback(0);
  bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// The OpenTrack datagram of pose n: a turn, and n centimetres as z.
std::array<double, 6> opentrack_of(std::uint64_t n) {
  const double yaw = -kYawSpan + kYawStep * static_cast<double>(n % kKeys);
  return {0.0, 0.0, static_cast<double>(n % 100000), yaw, 0.0, 0.0};
}

std::optional<Clock::time_point> receive_stamp(msghdr& message) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec stamp;
    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
  }
  return std::nullopt;
}

// Each client's receive stamps in order, written by its reader alone and read by the run. A
// client's poses come in order, one message each (the pose's value is changed on its way by the
// glasses' adjustments, so it cannot name the pose): its i-th message after a mark is pose i of
// the run that set the mark.
class Arrivals {
 public:
  Arrivals(std::size_t clients, std::size_t capacity) : tracks_(clients) {
    for (Track& track : tracks_)
      track.stamps.resize(capacity);
  }
  void note(std::size_t client, Clock::time_point received) {
    Track& track = tracks_[client];
    const std::size_t count = track.count.load(std::memory_order_relaxed);
    if (count == track.stamps.size()) return;
    track.stamps[count] = received;
    track.count.store(count + 1, std::memory_order_release);
  }
  std::size_t clients() const { return tracks_.size(); }
  // How many messages each client has had so far.
  std::vector<std::size_t> marks() const {
    std::vector<std::size_t> marks;
    for (const Track& track : tracks_)
      marks.push_back(track.count.load(std::memory_order_acquire));
    return marks;
  }
  // Changes with every message.
  std::size_t messages() const {
    std::size_t total = 0;
    for (const std::size_t count : marks())
      total += count;
    return total;
  }
  // Pose n of the run from `marks`, if the client has had it.
  std::optional<Clock::time_point> stamp(std::size_t client, const std::vector<std::size_t>& marks,
                                         std::size_t n) const {
    const Track& track = tracks_[client];
    const std::size_t at = marks[client] + n;
    if (at >= track.count.load(std::memory_order_acquire)) return std::nullopt;
    return track.stamps[at];
  }

 private:
  struct Track {
    std::vector<Clock::time_point> stamps;
    std::atomic<std::size_t> count{0};
  };
  std::vector<Track> tracks_;
};

// An upgraded websocket client; `receive_buffer`, when given, is set before it connects.
platform::UniqueFd connect_client(std::uint16_t port, int receive_buffer = 0) {
  for (auto deadline = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < deadline;) {
    platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    if (receive_buffer > 0)
      setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    const sockaddr_in address = loopback(port);
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      send(socket.get(), kUpgrade, std::strlen(kUpgrade), MSG_NOSIGNAL);
      std::string response;
      char c;
      while (!response.ends_with("\r\n\r\n") && recv(socket.get(), &c, 1, 0) == 1)
        response += c;
      if (response.starts_with("HTTP/1.1 101")) return socket;
    }
    std::this_thread::sleep_for(20ms);
  }
  throw std::runtime_error("no websocket server");
}

// Sockets read by kReaders threads, each with its own epoll set; `frame` turns what one socket
// has delivered into pose numbers and takes what it used.
class Readers {
 public:
  using Frames =
      std::function<void(std::size_t client, std::string& pending, Clock::time_point received)>;

  Readers(std::vector<platform::UniqueFd> sockets, Frames frames)
      : sockets_(std::move(sockets)), frames_(std::move(frames)) {
    const int on = 1;
    for (auto& socket : sockets_)
      setsockopt(socket.get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    for (int reader = 0; reader < kReaders; ++reader)
      threads_.emplace_back([this, reader](std::stop_token stop) { read(stop, reader); });
  }

 private:
  void read(const std::stop_token& stop, int reader) {
    const platform::UniqueFd ready(epoll_create1(EPOLL_CLOEXEC));
    std::vector<std::size_t> mine;
    for (std::size_t i = reader; i < sockets_.size(); i += kReaders) {
      epoll_event watch{.events = EPOLLIN, .data = {.u64 = i}};
      epoll_ctl(ready.get(), EPOLL_CTL_ADD, sockets_[i].get(), &watch);
    }
    std::vector<std::string> pending(sockets_.size());
    std::vector<epoll_event> events(64);
    std::vector<char> chunk(1 << 16);
    while (!stop.stop_requested()) {
      const int count = epoll_wait(ready.get(), events.data(), 64, 50);
      for (int event = 0; event < count; ++event) {
        const std::size_t i = events[event].data.u64;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        iovec data{chunk.data(), chunk.size()};
        msghdr message{.msg_iov = &data,
                       .msg_iovlen = 1,
                       .msg_control = control,
                       .msg_controllen = sizeof control};
        const ssize_t got = recvmsg(sockets_[i].get(), &message, MSG_DONTWAIT);
        if (got <= 0) continue;
        pending[i].append(chunk.data(), static_cast<std::size_t>(got));
        frames_(i, pending[i], receive_stamp(message).value_or(Clock::now()));
      }
    }
  }

  std::vector<platform::UniqueFd> sockets_;
  Frames frames_;
  std::vector<std::jthread> threads_;  // last: joined first
};

struct Figures {
  double p50_us = 0;
  double p99_us = 0;
  double lost_per_cent = 0;
};

double percentile(std::vector<double>& values, std::size_t per_cent) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[std::min(values.size() - 1, values.size() * per_cent / 100)];
}

// The datagrams into a server's pose source.
class Feed {
 public:
  explicit Feed(std::uint16_t port) : to_(loopback(port)) {}
  // Pose n now; when it went.
  Clock::time_point send(std::uint64_t n) {
    const std::array<double, 6> values = opentrack_of(n);
    const Clock::time_point now = Clock::now();
    sendto(socket_.get(), values.data(), sizeof values, 0, reinterpret_cast<const sockaddr*>(&to_),
           sizeof to_);
    return now;
  }

 private:
  platform::UniqueFd socket_{::socket(AF_INET, SOCK_DGRAM, 0)};
  sockaddr_in to_;
};

// Paced poses for `length`, numbered from `first`; their send times.
std::vector<Clock::time_point> paced(Feed& feed, double rate, std::chrono::seconds length,
                                     std::uint64_t first) {
  const auto poses = static_cast<std::size_t>(rate * static_cast<double>(length.count()));
  std::vector<Clock::time_point> sent(poses);
  const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / rate));
  auto next = std::chrono::steady_clock::now();
  for (std::size_t n = 0; n < poses; ++n) {
    std::this_thread::sleep_until(next);
    sent[n] = feed.send(first + n);
    next += interval;
  }
  return sent;
}

// Room for every message of a run at `rate`, warm-up included.
std::size_t capacity_for(double rate) {
  return static_cast<std::size_t>(rate * static_cast<double>((kWarmUp + kMeasured).count())) + 1000;
}

// Warms, then measures one run.
Figures run(Feed& feed, const Arrivals& arrivals, double rate) {
  (void)paced(feed, rate, kWarmUp, 1);
  // Until what the warm-up sent has come (no message for 300 ms), for 5 s at most.
  const auto settled_by = std::chrono::steady_clock::now() + 5s;
  for (std::size_t seen = arrivals.messages(); std::chrono::steady_clock::now() < settled_by;) {
    std::this_thread::sleep_for(300ms);
    if (arrivals.messages() == seen) break;
    seen = arrivals.messages();
  }
  const auto poses = static_cast<std::size_t>(rate * static_cast<double>(kMeasured.count()));
  const std::size_t clients = arrivals.clients();
  const std::vector<std::size_t> marks = arrivals.marks();
  const std::vector<Clock::time_point> sent = paced(feed, rate, kMeasured, kKeys);
  const auto all_came = [&] {
    const std::vector<std::size_t> now = arrivals.marks();
    for (std::size_t client = 0; client < clients; ++client)
      if (now[client] < marks[client] + poses) return false;
    return true;
  };
  for (auto deadline = std::chrono::steady_clock::now() + 2s;
       !all_came() && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(1ms);
  std::vector<double> latencies;
  std::size_t lost = 0;
  for (std::size_t n = 0; n < poses; ++n) {
    Clock::time_point last{};
    for (std::size_t client = 0; client < clients; ++client) {
      if (const auto stamp = arrivals.stamp(client, marks, n))
        last = std::max(last, *stamp);
      else
        ++lost;
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(last - sent[n]).count());
  }
  // With a pose lost the order no longer names the poses: no latencies then.
  if (lost > 0) latencies.clear();
  return {percentile(latencies, 50), percentile(latencies, 99),
          100.0 * static_cast<double>(lost) / static_cast<double>(poses * clients)};
}

// A pose server fed over UDP on `feed_port`, listening on `port`. Its output is read all the
// time: a server whose log pipe is full waits in its logging.
struct Server {
  std::unique_ptr<ChildProcess> process;
  std::uint16_t port = 0;
  std::uint16_t feed_port = 0;
  std::jthread drain;  // after the process: joined before it ends

  void keep_reading_output() {
    drain = std::jthread([child = process.get()](const std::stop_token& stop) {
      while (!stop.stop_requested() && child->collect_output(100ms)) {
      }
    });
  }
};

platform::testing::TempDir& settings_home() {
  static platform::testing::TempDir home{"orvale-server-bench"};
  return home;
}

Server start_orvale(const std::string& command) {
  Server server{nullptr, free_port(command == "udp" ? SOCK_DGRAM : SOCK_STREAM),
                free_port(SOCK_DGRAM)};
  const std::string source =
      R"({"Remote":"127.0.0.1:)" + std::to_string(server.feed_port) + R"("})";
  server.process = std::make_unique<ChildProcess>(
      ORVALE_PROGRAM,
      std::vector<std::string>{"--ar-device-type", source, command, "--host", "127.0.0.1", "--port",
                               std::to_string(server.port)},
      platform::testing::EnvironmentChanges{{"XDG_CONFIG_HOME", settings_home().path().string()}},
      platform::testing::ChildInput::open_pipe);
  server.keep_reading_output();
  return server;
}

// Sends every datagram on to all its clients.
constexpr const char* kNodeServer = R"(
const dgram = require('dgram'); const { WebSocketServer } = require('ws');
const wss = new WebSocketServer({ host: '127.0.0.1', port: Number(process.argv[1]) });
const udp = dgram.createSocket('udp4');
const pose = Buffer.alloc(32);
udp.on('message', (m) => {
  const yaw = m.readDoubleLE(24) * Math.PI / 180;
  pose.writeDoubleLE(0, 0); pose.writeDoubleLE(Math.sin(yaw / 2), 8);
  pose.writeDoubleLE(0, 16); pose.writeDoubleLE(Math.cos(yaw / 2), 24);
  for (const c of wss.clients) c.send(pose, { binary: true });
});
wss.on('listening', () => udp.bind(Number(process.argv[2]), '127.0.0.1', () => console.log('ready')));
)";

Server start_node() {
  Server server{nullptr, free_port(SOCK_STREAM), free_port(SOCK_DGRAM)};
  server.process = std::make_unique<ChildProcess>(
      "node",
      std::vector<std::string>{"-e", kNodeServer, std::to_string(server.port),
                               std::to_string(server.feed_port)},
      platform::testing::EnvironmentChanges{
          {"NODE_PATH", std::string(NPM_MODULES) + ":/usr/share/nodejs"}});
  if (!server.process->wait_for_output("ready", 30s))
    throw std::runtime_error("node ws did not start");
  server.keep_reading_output();
  return server;
}

Server& orvale_websocket() {
  static Server server = start_orvale("web-socket");
  return server;
}
Server& node_websocket() {
  static Server server = start_node();
  return server;
}

// Connections beside the measured clients: `idle` that never shake hands, and with `stalled`
// one client that never reads, its receive buffer small so that its server side backs up.
struct Crowd {
  std::size_t idle = 0;
  bool stalled = false;
};

std::vector<platform::UniqueFd> connect_crowd(std::uint16_t port, Crowd crowd) {
  std::vector<platform::UniqueFd> sockets;
  for (std::size_t i = 0; i < crowd.idle; ++i) {
    platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in address = loopback(port);
    connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    sockets.push_back(std::move(socket));
  }
  if (crowd.stalled) sockets.push_back(connect_client(port, 4096));
  return sockets;
}

Figures websocket_figures(Server& server, std::size_t clients, double rate, Crowd crowd = {}) {
  const std::vector<platform::UniqueFd> bystanders = connect_crowd(server.port, crowd);
  std::vector<platform::UniqueFd> sockets;
  for (std::size_t i = 0; i < clients; ++i)
    sockets.push_back(connect_client(server.port));
  Arrivals arrivals(clients, capacity_for(rate));
  Readers readers(std::move(sockets),
                  [&](std::size_t client, std::string& pending, Clock::time_point received) {
                    std::size_t at = 0;
                    for (; pending.size() - at >= kWebSocketFrame; at += kWebSocketFrame)
                      arrivals.note(client, received);
                    pending.erase(0, at);
                  });
  Feed feed(server.feed_port);
  return run(feed, arrivals, rate);
}

void report(benchmark::State& state, const Figures& ours, const Figures& node) {
  state.counters["p50_us"] = ours.p50_us;
  state.counters["p99_us"] = ours.p99_us;
  state.counters["lost_pct"] = ours.lost_per_cent;
  state.counters["node_p50_us"] = node.p50_us;
  state.counters["node_p99_us"] = node.p99_us;
  state.counters["node_lost_pct"] = node.lost_per_cent;
  state.counters["p99_ours_to_node"] = node.p99_us > 0 ? ours.p99_us / node.p99_us : 0;
}

void BM_WebSocket(benchmark::State& state) {
  const auto clients = static_cast<std::size_t>(state.range(0));
  const auto rate = static_cast<double>(state.range(1));
  Figures ours, node;
  for (auto _ : state) {
    ours = websocket_figures(orvale_websocket(), clients, rate);
    node = websocket_figures(node_websocket(), clients, rate);
  }
  report(state, ours, node);
}
BENCHMARK(BM_WebSocket)
    ->ArgNames({"clients", "poses_per_s"})
    ->ArgsProduct({{1, 50, 250}, {1000, 2000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 50 clients at 1000 poses a second beside 200 idle connections and a client that never reads.
void BM_WebSocketCrowded(benchmark::State& state) {
  const Crowd crowd{.idle = 200, .stalled = true};
  Figures ours, node;
  for (auto _ : state) {
    ours = websocket_figures(orvale_websocket(), 50, 1000, crowd);
    node = websocket_figures(node_websocket(), 50, 1000, crowd);
  }
  report(state, ours, node);
}
BENCHMARK(BM_WebSocketCrowded)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Datagram in to OpenTrack datagram out, keyed by z in centimetres.
void BM_Udp(benchmark::State& state) {
  const auto rate = static_cast<double>(state.range(0));
  Figures figures;
  for (auto _ : state) {
    platform::UniqueFd receiver(::socket(AF_INET, SOCK_DGRAM, 0));
    Server server = start_orvale("udp");
    sockaddr_in address = loopback(server.port);
    bind(receiver.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int big = 1 << 22;
    setsockopt(receiver.get(), SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    Arrivals arrivals(1, capacity_for(rate));
    std::vector<platform::UniqueFd> sockets;
    sockets.push_back(std::move(receiver));
    // Each read is one datagram.
    Readers readers(std::move(sockets),
                    [&](std::size_t client, std::string& pending, Clock::time_point received) {
                      if (pending.size() == 48) arrivals.note(client, received);
                      pending.clear();
                    });
    Feed feed(server.feed_port);
    figures = run(feed, arrivals, rate);
  }
  state.counters["p50_us"] = figures.p50_us;
  state.counters["p99_us"] = figures.p99_us;
  state.counters["lost_pct"] = figures.lost_per_cent;
}
BENCHMARK(BM_Udp)
    ->ArgName("poses_per_s")
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
