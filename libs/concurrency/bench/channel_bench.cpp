// Channel cost per message: 8 producers and one consumer, a send and a receive each.

#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "concurrency/channel.h"

namespace {

using namespace concurrency;

constexpr int kProducers = 8;
constexpr int kPerProducer = 20'000;

template <class Send>
void run_producers(benchmark::State& state, Send send) {
  for (auto _ : state) {
    auto [sender, receiver] = make_channel<std::uint64_t>(1024);
    std::vector<std::jthread> producers;
    for (int p = 0; p < kProducers; ++p) {
      // Each thread owns a copy of the sender, so the channel stays connected until the last
      // producer ends. `send` can be captured by reference because the threads are joined at the
      // end of each iteration.
      producers.emplace_back([&send, s = sender]() mutable {
        for (int i = 0; i < kPerProducer; ++i)
          send(s, std::uint64_t(i));
      });
    }
    { auto gone = std::move(sender); }
    std::uint64_t sum = 0;
    // Ends only when the queue is empty and no sender is left, which is why the local sender is
    // dropped first; kept alive, it would block this loop forever.
    while (auto value = receiver.recv())
      sum += *value;
    benchmark::DoNotOptimize(sum);
  }
  // 8 * 20,000 = 160,000 sends per iteration, counting values that a drop policy discards.
  const double messages = double(kProducers) * kPerProducer;
  state.SetItemsProcessed(std::int64_t(state.iterations() * messages));
  // The rate multiplies by the iterations and divides by the time; inverting it gives seconds per
  // message.
  state.counters["per_message"] = benchmark::Counter(
      messages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WaitingSend(benchmark::State& state) {
  run_producers(state, [](Sender<std::uint64_t>& s, std::uint64_t v) { (void)s.send(v); });
}
BENCHMARK(BM_WaitingSend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OfferDropOldest(benchmark::State& state) {
  run_producers(state, [](Sender<std::uint64_t>& s, std::uint64_t v) {
    (void)s.offer(v, WhenFull::drop_oldest);
  });
}
BENCHMARK(BM_OfferDropOldest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
