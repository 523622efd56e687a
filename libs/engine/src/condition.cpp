/*
 * Run conditions are built here as systems that answer a bool, and evaluate turns such an answer
 * into a plain yes or no. The combinators take the boxed systems out of their arguments and own
 * them inside one new system, which passes initialize and apply_deferred on to them. An inner
 * error goes through a combinator unchanged; evaluate reports it and counts it as false.
 */
#include "engine/condition.h"

#include <vector>

namespace engine {

namespace {

// not, and, or over inner conditions.
class CombinedCondition final : public System {
 public:
  enum class Operation { negate, all, any };

  CombinedCondition(Operation operation, std::vector<SystemBox> inner, std::string name)
      : operation_(operation), inner_(std::move(inner)), name_(std::move(name)) {}

  std::string_view name() const override { return name_; }
  void initialize(World& world) override {
    for (SystemBox& condition : inner_)
      condition->initialize(world);
  }
  Result<bool> run(World& world, const TriggerContext* trigger) override {
    if (operation_ == Operation::negate) {
      Result<bool> answer = inner_.front()->run(world, trigger);
      // A failure stays a failure under negation; otherwise a condition that could not run would
      // turn into a yes.
      if (!answer) return answer;
      return !*answer;
    }
    // any stops at the first true and all at the first false, and the conditions after that are
    // not run. For and(a, b) with a false, stop_on is false, so b is skipped and any state it
    // keeps does not advance.
    const bool stop_on = operation_ == Operation::any;
    for (SystemBox& condition : inner_) {
      Result<bool> answer = condition->run(world, trigger);
      if (!answer || *answer == stop_on) return answer;
    }
    return !stop_on;
  }
  void apply_deferred(World& world) override {
    for (SystemBox& condition : inner_)
      condition->apply_deferred(world);
  }

 private:
  Operation operation_;
  std::vector<SystemBox> inner_;
  std::string name_;
};

Condition combine(CombinedCondition::Operation operation, std::string name,
                  std::vector<SystemBox> inner) {
  return Condition(
      std::make_unique<CombinedCondition>(operation, std::move(inner), std::move(name)));
}

std::vector<SystemBox> boxes(Condition first, Condition second) {
  std::vector<SystemBox> inner;
  inner.push_back(std::move(first).take());
  inner.push_back(std::move(second).take());
  return inner;
}

}  // namespace

Condition not_(Condition condition) {
  // The name is read before take() moves the system out of the condition.
  std::string name = fmt::format("not({})", condition.name());
  std::vector<SystemBox> inner;
  inner.push_back(std::move(condition).take());
  return combine(CombinedCondition::Operation::negate, std::move(name), std::move(inner));
}

Condition and_(Condition first, Condition second) {
  std::string name = fmt::format("and({}, {})", first.name(), second.name());
  return combine(CombinedCondition::Operation::all, std::move(name),
                 boxes(std::move(first), std::move(second)));
}

Condition or_(Condition first, Condition second) {
  std::string name = fmt::format("or({}, {})", first.name(), second.name());
  return combine(CombinedCondition::Operation::any, std::move(name),
                 boxes(std::move(first), std::move(second)));
}

Condition on_timer(std::chrono::nanoseconds period) {
  // The timer lives in the closure, so two on_timer conditions do not share one. It advances by
  // the current delta when the condition is run, and time that passes while it is not run is not
  // counted.
  return named("on_timer", [timer = Timer(period, TimerMode::repeating)](Res<Time> time) mutable {
    return timer.tick(time->delta()).just_finished();
  });
}

Condition run_once() {
  return named("run_once", [](Local<bool> ran) {
    const bool first = !*ran;
    *ran = true;
    return first;
  });
}

bool evaluate(System& condition, World& world) {
  Result<bool> answer = condition.run(world);
  if (!answer) world.report(FailureKind::run_condition, condition.name(), answer.error());
  // Deferred work is applied whatever the answer was, also after an error.
  condition.apply_deferred(world);
  return answer.value_or(false);
}

}  // namespace engine
