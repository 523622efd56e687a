#pragma once

// The weightpack file: a 10-byte header, CBOR metadata naming every tensor, and a data section
// of raw little-endian f32 tensors, each aligned to 256 bytes.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hand_detection {

inline constexpr std::size_t kWeightpackHeaderSize = 10;
inline constexpr std::size_t kWeightpackAlignment = 256;
inline constexpr std::uint16_t kWeightpackVersion = 1;
inline constexpr std::uint32_t kWeightpackMaxMetadata = 104'857'600;
inline constexpr std::size_t kWeightpackMaxTensors = 100'000;

// One entry of the tensor table; offsets are relative to the data section.
struct TensorEntry {
  std::string name;
  std::string dtype;
  std::vector<std::uint64_t> shape;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t param_id = 0;
};

// A checked view of a weightpack file; the bytes must outlive it.
class Weightpack {
 public:
  std::uint16_t version() const { return version_; }
  std::uint32_t metadata_length() const { return metadata_length_; }
  std::size_t data_start() const { return data_start_; }
  // In the order of the metadata's tensor table.
  const std::vector<TensorEntry>& tensors() const { return tensors_; }
  const std::vector<std::pair<std::string, std::string>>& metadata() const { return metadata_; }
  std::span<const std::byte> metadata_bytes() const;

  const TensorEntry* find(std::string_view name) const;
  std::span<const std::byte> data(const TensorEntry& tensor) const;

 private:
  friend std::expected<Weightpack, std::string> open_weightpack(std::span<const std::byte> file);

  std::span<const std::byte> file_;
  std::uint16_t version_ = 0;
  std::uint32_t metadata_length_ = 0;
  std::size_t data_start_ = 0;
  std::vector<TensorEntry> tensors_;
  std::vector<std::size_t> by_name_;  // indices into tensors_, names ascending
  std::vector<std::pair<std::string, std::string>> metadata_;
};

// Every fault is a description; nothing is read outside `file`.
std::expected<Weightpack, std::string> open_weightpack(std::span<const std::byte> file);

// A tensor to be written: values row-major.
struct TensorData {
  std::string name;
  std::vector<std::uint64_t> shape;
  std::vector<float> values;
  std::uint64_t param_id = 0;
};

// Lays the tensors out in the given order (each at the next multiple of 256) and writes the
// file; the metadata lists them in ascending bytewise name order.
std::vector<std::byte> write_weightpack(std::span<const TensorData> tensors,
                                        std::string_view producer);

// Writes entries as given around an existing data section (entries need not be consistent).
std::vector<std::byte> assemble_weightpack(std::span<const TensorEntry> entries,
                                           std::string_view producer,
                                           std::span<const std::byte> data_section);

}  // namespace hand_detection
