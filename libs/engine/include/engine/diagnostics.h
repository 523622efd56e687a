#pragma once

// The diagnostics store: named measurement series, each keeping its latest measurements, their
// average and an exponentially smoothed value. Plugins register series and add measurements;
// overlays read them by path.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Diagnostic {
 public:
  // Keeps the last `max_history` measurements (at least one; room for them is taken at once);
  // `smoothing_factor` is the weight of a new measurement in the smoothed value, in (0, 1].
  Diagnostic(std::string path, std::string suffix, std::size_t max_history,
             double smoothing_factor);

  const std::string& path() const { return path_; }
  const std::string& suffix() const { return suffix_; }
  std::size_t max_history() const { return max_history_; }
  double smoothing_factor() const { return smoothing_factor_; }

  // A non-finite measurement is not kept.
  void add_measurement(double value);

  // Each absent while no measurement is kept.
  std::optional<double> value() const;
  std::optional<double> average() const;
  std::optional<double> smoothed() const;
  // The kept measurements, oldest first.
  std::vector<double> history() const;

 private:
  std::string path_;
  std::string suffix_;
  std::size_t max_history_;
  double smoothing_factor_;
  // A ring once full: the oldest at `oldest_`, overwritten by the next; no allocation then.
  std::vector<double> history_;
  std::size_t oldest_ = 0;
  double sum_ = 0.0;
  std::optional<double> smoothed_;
};

// A resource.
class DiagnosticsStore {
 public:
  // Registers a series; one already registered under the path is kept and returned.
  Diagnostic& add(Diagnostic diagnostic);
  // Absent when no series is registered under the path.
  const Diagnostic* get(std::string_view path) const;
  // Adds to the series under the path; false when there is none.
  bool add_measurement(std::string_view path, double value);
  std::size_t size() const { return series_.size(); }

 private:
  std::map<std::string, Diagnostic, std::less<>> series_;
};

}  // namespace engine
