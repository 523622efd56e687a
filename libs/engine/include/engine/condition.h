#pragma once

// Run conditions: read-only systems that answer whether the systems they gate run this time.
// Any `fn<F>` or `named(...)` returning bool is one; a condition whose parameters cannot be
// supplied (a required resource is missing) fails, is reported, and counts as false.
//   not_(fn<should_block_input>), and_(a, b), or_(a, b)    and_ / or_ stop at the first answer
//   resource_exists<HotkeysManager>()
//   on_timer(std::chrono::seconds(1))                      a repeating timer on the frame clock
//   on_message<XrCreateSessionMessage>()                   a message arrived since the last test
//   run_once()

#include <chrono>
#include <string>

#include "engine/messages.h"
#include "engine/resource.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/timer.h"

namespace engine {

class Condition {
 public:
  template <auto F>
  Condition(Fn<F> condition) : system_(into_system(condition)) {}
  template <class C>
  Condition(Named<C> condition) : system_(into_system(std::move(condition))) {}
  explicit Condition(SystemBox system) : system_(std::move(system)) {}

  std::string_view name() const { return system_->name(); }
  SystemBox take() && { return std::move(system_); }

 private:
  SystemBox system_;
};

Condition not_(Condition condition);
Condition and_(Condition first, Condition second);
Condition or_(Condition first, Condition second);

template <class R>
Condition resource_exists() {
  return named(fmt::format("resource_exists<{}>", type_name<R>()),
               [](std::optional<Res<R>> resource) { return resource.has_value(); });
}

Condition on_timer(std::chrono::nanoseconds period);

template <class M>
Condition on_message() {
  return named(fmt::format("on_message<{}>", type_name<M>()), [](MessageReader<M> reader) {
    const bool arrived = !reader.is_empty();
    reader.clear();
    return arrived;
  });
}

Condition run_once();

// Runs a condition and applies what it deferred; a failure is reported and counts as false.
bool evaluate(System& condition, World& world);

}  // namespace engine
