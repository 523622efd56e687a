// The websocket output with 50 clients on loopback: the time from the offer in
// web_socket_server_event_system until all 50 have the pose, at 1000 poses a second (p50, p99 by
// the kernel's receive time stamps; read_p99 until the clients' reader had it from all 50),
// and the highest of a row of rates at which every client gets every pose. The same against a
// node `ws` server fed over UDP, with the ratio of the p99s.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ar_server_plugins/server_websocket_handler.h"
#include "platform/unique_fd.h"
#include "platform_testing/child_process.h"

namespace orvale::ar_server_plugins {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClients = 50;
constexpr const char* kUpgrade =
    "GET /bench HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// A broadcast feed under test: offers pose number n.
using Feed = std::function<void(std::uint32_t)>;

std::uint16_t free_port() {
  platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

platform::UniqueFd connect_client(std::uint16_t port) {
  for (auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
    platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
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

// When the last of the clients had a pose: the kernel's receive time stamp of its bytes (the
// pose's receipt, whenever the reader ran) and the time the reader had it.
struct Arrival {
  std::chrono::system_clock::time_point received;
  Clock::time_point read;
};

// Every client's frames (binary, 32 bytes, unmasked: 34 bytes each); the pose number is the first
// double. One epoll set: a wake-up costs what is ready, not a pass over all 50 sockets.
class Clients {
 public:
  Clients(std::uint16_t port, std::size_t poses) : arrived_(poses), counts_(poses) {
    const int on = 1;
    for (int i = 0; i < kClients; ++i) {
      sockets_.push_back(connect_client(port));
      setsockopt(sockets_.back().get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    }
    reader_ = std::jthread([this](std::stop_token stop) { read(stop); });
  }
  void reset(std::size_t poses) {
    std::lock_guard lock(mutex_);
    counts_.assign(poses, 0);
    arrived_.assign(poses, {});
    complete_ = 0;
  }
  std::size_t complete() const { return complete_.load(); }
  // Once the poses of a run have come (or their time is up).
  std::vector<Arrival> arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }

 private:
  void read(std::stop_token stop) {
    const platform::UniqueFd ready(epoll_create1(EPOLL_CLOEXEC));
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
      epoll_event watch{.events = EPOLLIN, .data = {.u64 = i}};
      epoll_ctl(ready.get(), EPOLL_CTL_ADD, sockets_[i].get(), &watch);
    }
    std::vector<std::string> pending(sockets_.size());
    epoll_event events[kClients];
    while (!stop.stop_requested()) {
      const int count = epoll_wait(ready.get(), events, kClients, 50);
      for (int event = 0; event < count; ++event) {
        const std::size_t i = events[event].data.u64;
        char chunk[8192];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        iovec data{chunk, sizeof chunk};
        msghdr message{.msg_iov = &data,
                       .msg_iovlen = 1,
                       .msg_control = control,
                       .msg_controllen = sizeof control};
        const ssize_t got = recvmsg(sockets_[i].get(), &message, 0);
        if (got <= 0) continue;
        std::chrono::system_clock::time_point received = std::chrono::system_clock::now();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
          if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
          timespec stamp;
          std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
          received = std::chrono::system_clock::time_point(
              std::chrono::duration_cast<std::chrono::system_clock::duration>(
                  std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        }
        pending[i].append(chunk, static_cast<std::size_t>(got));
        std::size_t at = 0;
        std::lock_guard lock(mutex_);
        for (; pending[i].size() - at >= 34; at += 34) {
          double number = 0;
          std::memcpy(&number, pending[i].data() + at + 2, sizeof number);
          const auto n = static_cast<std::size_t>(number);
          if (n >= counts_.size()) continue;
          arrived_[n].received = std::max(arrived_[n].received, received);
          if (++counts_[n] == kClients) {
            arrived_[n].read = Clock::now();
            ++complete_;
          }
        }
        pending[i].erase(0, at);
      }
    }
  }

  std::vector<platform::UniqueFd> sockets_;
  std::vector<Arrival> arrived_;
  std::vector<int> counts_;
  std::atomic<std::size_t> complete_{0};
  std::mutex mutex_;
  std::jthread reader_;
};

struct Figures {
  double p50_us = 0;  // from the offer to the receipt by all 50
  double p99_us = 0;
  double read_p99_us = 0;  // from the offer until the reader had it from all 50
  double top_rate = 0;
};

struct Latencies {
  std::vector<double> received;
  std::vector<double> read;
};

double percentile(std::vector<double>& values, std::size_t per_cent) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[values.size() * per_cent / 100];
}

// Paced poses; false when not all arrived.
bool run_rate(Clients& clients, const Feed& feed, double rate, std::size_t poses,
              Latencies* latencies) {
  clients.reset(poses);
  std::vector<Clock::time_point> offered(poses);
  std::vector<std::chrono::system_clock::time_point> offered_by_date(poses);
  const auto interval =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  auto next = Clock::now();
  for (std::uint32_t n = 0; n < poses; ++n) {
    std::this_thread::sleep_until(next);
    offered[n] = Clock::now();
    offered_by_date[n] = std::chrono::system_clock::now();
    feed(n);
    next += interval;
  }
  for (auto deadline = Clock::now() + 2s; clients.complete() < poses && Clock::now() < deadline;)
    std::this_thread::sleep_for(1ms);
  if (latencies) {
    const std::vector<Arrival> arrived = clients.arrived();
    for (std::size_t n = 0; n < poses; ++n) {
      if (arrived[n].read == Clock::time_point{}) continue;
      latencies->received.push_back(
          std::chrono::duration<double, std::micro>(arrived[n].received - offered_by_date[n])
              .count());
      latencies->read.push_back(
          std::chrono::duration<double, std::micro>(arrived[n].read - offered[n]).count());
    }
  }
  return clients.complete() == poses;
}

Figures measure(Clients& clients, const Feed& feed) {
  Figures figures;
  Latencies latencies;
  run_rate(clients, feed, 1000.0, 2000, &latencies);
  figures.p50_us = percentile(latencies.received, 50);
  figures.p99_us = percentile(latencies.received, 99);
  figures.read_p99_us = percentile(latencies.read, 99);
  for (double rate : {2000.0, 5000.0, 10000.0, 20000.0, 50000.0}) {
    if (!run_rate(clients, feed, rate, static_cast<std::size_t>(rate / 2), nullptr)) break;
    figures.top_rate = rate;
  }
  return figures;
}

glm::quat numbered(std::uint32_t n) {
  return glm::quat(0.0f, static_cast<float>(n), 0.0f, 0.0f);
}

Figures ours() {
  const std::uint16_t port = free_port();
  engine::App app;
  app.add_message<common_kvo::FusionEvent>();
  app.insert_resource(WebSocketBroadcast{WebSocketServer(*parse_host_address({"127.0.0.1", port})),
                                         *parse_host_address({"127.0.0.1", port})});
  app.add_systems(engine::Update, engine::fn<web_socket_server_event_system>);
  Clients clients(port, 1);
  return measure(clients, [&](std::uint32_t n) {
    app.world().resource_mut<engine::Messages<common_kvo::FusionEvent>>().write(
        common_kvo::fusion_event::UpdateImu{numbered(n)});
    app.update();
  });
}

// A node `ws` server that sends every UDP datagram to all its clients.
constexpr const char* kNodeServer = R"(
const dgram = require('dgram'); const { WebSocketServer } = require('ws');
const wss = new WebSocketServer({ host: '127.0.0.1', port: Number(process.argv[1]) });
const udp = dgram.createSocket('udp4');
udp.on('message', (m) => { for (const c of wss.clients) c.send(m, { binary: true }); });
wss.on('listening', () => udp.bind(Number(process.argv[2]), '127.0.0.1', () => console.log('ready')));
)";

Figures node() {
  const std::uint16_t port = free_port();
  const std::uint16_t feed_port = free_port();
  platform::testing::ChildProcess server(
      "node", {"-e", kNodeServer, std::to_string(port), std::to_string(feed_port)},
      {{"NODE_PATH", "/usr/share/nodejs"}});
  if (!server.wait_for_output("ready", 30s)) throw std::runtime_error("node ws did not start");
  Clients clients(port, 1);
  platform::UniqueFd udp(::socket(AF_INET, SOCK_DGRAM, 0));
  sockaddr_in to{
      .sin_family = AF_INET, .sin_port = htons(feed_port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  return measure(clients, [&](std::uint32_t n) {
    const WebSocketPose pose = websocket_pose(numbered(n));
    sendto(udp.get(), pose.data(), pose.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  });
}

void BM_WebSocketBroadcast50Clients(benchmark::State& state) {
  Figures ours_figures, node_figures;
  for (auto _ : state) {
    ours_figures = ours();
    node_figures = node();
  }
  state.counters["p50_us"] = ours_figures.p50_us;
  state.counters["p99_us"] = ours_figures.p99_us;
  state.counters["read_p99_us"] = ours_figures.read_p99_us;
  state.counters["top_rate_per_s"] = ours_figures.top_rate;
  state.counters["node_p50_us"] = node_figures.p50_us;
  state.counters["node_p99_us"] = node_figures.p99_us;
  state.counters["node_read_p99_us"] = node_figures.read_p99_us;
  state.counters["node_top_rate_per_s"] = node_figures.top_rate;
  state.counters["p99_ratio_ours_to_node"] =
      node_figures.p99_us > 0 ? ours_figures.p99_us / node_figures.p99_us : 0;
}
BENCHMARK(BM_WebSocketBroadcast50Clients)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvale::ar_server_plugins

BENCHMARK_MAIN();
