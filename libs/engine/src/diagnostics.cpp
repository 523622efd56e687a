/*
 * Each series keeps its latest finite measurements in a ring that overwrites the oldest once it is
 * full, along with their sum for the average and an exponentially smoothed value. The store finds
 * series by path and forwards measurements to them.
 */
#include "engine/diagnostics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

// A history limit of 0 becomes 1. A smoothing factor that is not finite, or that clamps to 0,
// becomes 1, so smoothed() follows the latest value; with 0 it would stay at the first one.
Diagnostic::Diagnostic(std::string path, std::string suffix, std::size_t max_history,
                       double smoothing_factor)
    : path_(std::move(path)),
      suffix_(std::move(suffix)),
      max_history_(std::max<std::size_t>(max_history, 1)),
      smoothing_factor_(std::isfinite(smoothing_factor) ? std::clamp(smoothing_factor, 0.0, 1.0)
                                                        : 1.0) {
  if (smoothing_factor_ == 0.0) smoothing_factor_ = 1.0;
  history_.reserve(max_history_);
}

void Diagnostic::add_measurement(double value) {
  if (!std::isfinite(value)) return;
  if (history_.size() < max_history_) {
    history_.push_back(value);
  } else {
    // oldest_ stays 0 until the ring is full and then names the next slot to overwrite. With 3
    // slots holding 1, 2, 3, adding 4 gives 4, 2, 3 and oldest_ 1, and history() returns 2, 3, 4.
    history_[oldest_] = value;
    oldest_ = (oldest_ + 1) % history_.size();
  }
  // Summed anew, oldest first: a running sum drifts over a long run.
  const auto oldest = history_.begin() + static_cast<std::ptrdiff_t>(oldest_);
  sum_ = std::accumulate(history_.begin(), oldest, std::accumulate(oldest, history_.end(), 0.0));
  smoothed_ = smoothed_ ? *smoothed_ + smoothing_factor_ * (value - *smoothed_) : value;
}

std::vector<double> Diagnostic::history() const {
  std::vector<double> in_order(history_.begin() + static_cast<std::ptrdiff_t>(oldest_),
                               history_.end());
  in_order.insert(in_order.end(), history_.begin(),
                  history_.begin() + static_cast<std::ptrdiff_t>(oldest_));
  return in_order;
}

std::optional<double> Diagnostic::value() const {
  if (history_.empty()) return std::nullopt;
  // The newest value sits just before oldest_. Adding the size first keeps the unsigned index from
  // wrapping below zero: with oldest_ 0 and 3 values the index is 2.
  return history_[(oldest_ + history_.size() - 1) % history_.size()];
}

std::optional<double> Diagnostic::average() const {
  if (history_.empty()) return std::nullopt;
  return sum_ / static_cast<double>(history_.size());
}

std::optional<double> Diagnostic::smoothed() const {
  return smoothed_;
}

Diagnostic& DiagnosticsStore::add(Diagnostic diagnostic) {
  std::string path = diagnostic.path();
  // A series already stored under this path is kept and returned, and the new one's settings are
  // then not used.
  return series_.try_emplace(std::move(path), std::move(diagnostic)).first->second;
}

const Diagnostic* DiagnosticsStore::get(std::string_view path) const {
  auto found = series_.find(path);
  return found == series_.end() ? nullptr : &found->second;
}

bool DiagnosticsStore::add_measurement(std::string_view path, double value) {
  auto found = series_.find(path);
  if (found == series_.end()) return false;
  found->second.add_measurement(value);
  return true;
}

}  // namespace engine
