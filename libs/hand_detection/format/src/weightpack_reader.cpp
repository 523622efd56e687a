/*
 * Opens a weight file held in memory and gives access to its tensors without copying their data.
 * open_weightpack checks the fixed header, lets read_metadata parse the CBOR block, runs
 * check_tensor on each entry and last builds a name index; the first failure ends the work with a
 * message. The resulting Weightpack keeps a span over the caller's bytes, so those must outlive
 * it. find and data rely on the checks made while opening.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "cbor.h"
#include "hand_detection/weightpack.h"
#include "weightpack_layout.h"

namespace hand_detection {
namespace {

template <typename T>
using Result = std::expected<T, std::string>;

std::string metadata_error(std::string_view what) {
  return fmt::format("metadata: {}", what);
}

// Product of the dimensions times 4, or nothing on overflow.
std::optional<std::uint64_t> byte_length(std::span<const std::uint64_t> shape) {
  // The 4 is the size of an F32 value. Shape {2, 3} gives 4, 8, 24; an empty shape gives 4, one
  // scalar; {2^62, 4} overflows at its first dimension.
  std::uint64_t bytes = 4;
  for (std::uint64_t d : shape)
    if (__builtin_mul_overflow(bytes, d, &bytes)) return std::nullopt;
  return bytes;
}

Result<std::vector<std::uint64_t>> read_uints(cbor::Reader& in) {
  auto count = in.array();
  if (!count) return std::unexpected(count.error());
  std::vector<std::uint64_t> values;
  values.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    auto v = in.unsigned_integer();
    if (!v) return std::unexpected(v.error());
    values.push_back(*v);
  }
  return values;
}

// A name's index here is the case number in read_field, so the two must change together.
constexpr std::array<std::string_view, 4> kEntryFields{"dtype", "shape", "data_offsets",
                                                       "param_id"};

Result<void> read_field(cbor::Reader& in, TensorEntry& entry, std::size_t field) {
  switch (field) {
    case 0: {
      auto dtype = in.text();
      if (!dtype) return std::unexpected(dtype.error());
      entry.dtype = std::move(*dtype);
      return {};
    }
    case 1: {
      auto shape = read_uints(in);
      if (!shape) return std::unexpected(shape.error());
      entry.shape = std::move(*shape);
      return {};
    }
    case 2: {
      auto offsets = read_uints(in);
      if (!offsets) return std::unexpected(offsets.error());
      if (offsets->size() != 2)
        return std::unexpected(
            fmt::format("tensor {}: {} data offsets, expected 2", entry.name, offsets->size()));
      entry.start = (*offsets)[0];
      entry.end = (*offsets)[1];
      return {};
    }
    // Only index 3 gets here: read_entry turns away unknown names before the call.
    default: {
      auto id = in.unsigned_integer();
      if (!id) return std::unexpected(id.error());
      entry.param_id = *id;
      return {};
    }
  }
}

// The fields may come in any order. With exactly four of them, none unknown and none repeated, all
// four must be present, so no member keeps its default unnoticed.
Result<TensorEntry> read_entry(cbor::Reader& in, std::string name) {
  TensorEntry entry{.name = std::move(name)};
  auto fields = in.map();
  if (!fields) return std::unexpected(fields.error());
  if (*fields != kEntryFields.size())
    return std::unexpected(fmt::format("tensor {}: {} fields, expected 4", entry.name, *fields));
  std::array<bool, kEntryFields.size()> seen{};
  for (std::size_t i = 0; i < kEntryFields.size(); ++i) {
    auto key = in.text();
    if (!key) return std::unexpected(key.error());
    const auto field =
        static_cast<std::size_t>(std::ranges::find(kEntryFields, *key) - kEntryFields.begin());
    if (field == kEntryFields.size())
      return std::unexpected(fmt::format("tensor {}: unknown field {}", entry.name, *key));
    if (seen[field])
      return std::unexpected(fmt::format("tensor {}: field {} twice", entry.name, *key));
    seen[field] = true;
    if (auto ok = read_field(in, entry, field); !ok) return std::unexpected(ok.error());
  }
  return entry;
}

struct Metadata {
  std::vector<TensorEntry> tensors;
  std::vector<std::pair<std::string, std::string>> strings;
};

// Unlike the fields of an entry, the two top-level keys must come in a fixed order. Repeated
// tensor names pass here; open_weightpack finds them once the names are sorted.
Result<Metadata> read_metadata(std::span<const std::byte> bytes) {
  cbor::Reader in(bytes);
  auto top = in.map();
  if (!top) return std::unexpected(top.error());
  if (*top != 2) return std::unexpected(fmt::format("{} top-level entries, expected 2", *top));
  Metadata out;
  auto key = in.text();
  if (!key) return std::unexpected(key.error());
  if (*key != "tensors")
    return std::unexpected(fmt::format("first entry {}, expected tensors", *key));
  auto count = in.map();
  if (!count) return std::unexpected(count.error());
  // Checked before reserve, so a count read from the file cannot ask for memory beyond the limit.
  if (*count > kWeightpackMaxTensors)
    return std::unexpected(fmt::format("{} tensors, at most {}", *count, kWeightpackMaxTensors));
  out.tensors.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    auto name = in.text();
    if (!name) return std::unexpected(name.error());
    auto entry = read_entry(in, std::move(*name));
    if (!entry) return std::unexpected(entry.error());
    out.tensors.push_back(std::move(*entry));
  }
  key = in.text();
  if (!key) return std::unexpected(key.error());
  if (*key != "metadata")
    return std::unexpected(fmt::format("second entry {}, expected metadata", *key));
  auto strings = in.map();
  if (!strings) return std::unexpected(strings.error());
  for (std::size_t i = 0; i < *strings; ++i) {
    auto k = in.text();
    if (!k) return std::unexpected(k.error());
    auto v = in.text();
    if (!v) return std::unexpected(v.error());
    out.strings.emplace_back(std::move(*k), std::move(*v));
  }
  // The item has to fill the stated metadata length exactly; a length one too large takes in a
  // padding byte and fails here.
  if (!in.at_end())
    return std::unexpected(fmt::format("{} bytes after the item", bytes.size() - in.position()));
  return out;
}

// The order matters: the F32 check justifies the 4 bytes per value in byte_length, and end >=
// start keeps the later subtractions from wrapping.
Result<void> check_tensor(const TensorEntry& t, std::size_t data_start, std::size_t file_size) {
  if (t.dtype != "F32")
    return std::unexpected(fmt::format("tensor {}: dtype {}, only F32 is read", t.name, t.dtype));
  if (t.end < t.start)
    return std::unexpected(
        fmt::format("tensor {}: data ends at {} before its start {}", t.name, t.end, t.start));
  const auto bytes = byte_length(t.shape);
  if (!bytes || *bytes != t.end - t.start)
    return std::unexpected(fmt::format("tensor {}: {} data bytes do not fit shape [{}]", t.name,
                                       t.end - t.start, fmt::join(t.shape, ", ")));
  // Subtracting from the file size avoids data_start + end, which could wrap for an end near 2^64.
  // With data at 256 in a file of 264 bytes, an end of 8 fits and 16 does not.
  if (data_start > file_size || t.end > file_size - data_start)
    return std::unexpected(fmt::format("tensor {}: data past the end of the file", t.name));
  return {};
}

}  // namespace

std::expected<Weightpack, std::string> open_weightpack(std::span<const std::byte> file) {
  // The reads of bytes 0 to 9 below depend on this check.
  if (file.size() < kWeightpackHeaderSize)
    return std::unexpected(
        fmt::format("weight file of {} bytes, shorter than its header", file.size()));
  if (std::memcmp(file.data(), kWeightpackMagic.data(), kWeightpackMagic.size()) != 0)
    return std::unexpected("not a weight file: wrong magic");
  Weightpack pack;
  pack.file_ = file;
  pack.version_ = static_cast<std::uint16_t>(read_le(file.subspan(4, 2)));
  if (pack.version_ > kWeightpackVersion)
    return std::unexpected(fmt::format("weight file version {}, at most {} is read", pack.version_,
                                       kWeightpackVersion));
  pack.metadata_length_ = static_cast<std::uint32_t>(read_le(file.subspan(6, 4)));
  if (pack.metadata_length_ > kWeightpackMaxMetadata)
    return std::unexpected(fmt::format("metadata of {} bytes, at most {}", pack.metadata_length_,
                                       kWeightpackMaxMetadata));
  if (file.size() - kWeightpackHeaderSize < pack.metadata_length_)
    return std::unexpected(
        fmt::format("metadata of {} bytes runs past the end of the file ({} bytes)",
                    pack.metadata_length_, file.size()));
  // metadata_bytes needs file_ and metadata_length_, both set and checked by now.
  auto metadata = read_metadata(pack.metadata_bytes());
  if (!metadata) return std::unexpected(metadata_error(metadata.error()));
  pack.data_start_ = data_section_start(pack.metadata_length_);
  for (const TensorEntry& t : metadata->tensors)
    if (auto ok = check_tensor(t, pack.data_start_, file.size()); !ok)
      return std::unexpected(ok.error());
  pack.tensors_ = std::move(metadata->tensors);
  pack.metadata_ = std::move(metadata->strings);
  // The index holds positions rather than pointers, so it stays right when the pack is moved;
  // tensors_ itself keeps the file's order.
  pack.by_name_.resize(pack.tensors_.size());
  for (std::size_t i = 0; i < pack.by_name_.size(); ++i)
    pack.by_name_[i] = i;
  std::ranges::sort(pack.by_name_, {},
                    [&](std::size_t i) -> std::string_view { return pack.tensors_[i].name; });
  // Equal names are neighbours after the sort, so one pass over adjacent pairs finds a repeat.
  const auto twice = std::ranges::adjacent_find(
      pack.by_name_, {}, [&](std::size_t i) -> std::string_view { return pack.tensors_[i].name; });
  if (twice != pack.by_name_.end())
    return std::unexpected(
        metadata_error(fmt::format("tensor {} listed twice", pack.tensors_[*twice].name)));
  return pack;
}

std::span<const std::byte> Weightpack::metadata_bytes() const {
  return file_.subspan(kWeightpackHeaderSize, metadata_length_);
}

// lower_bound lands on the first name not less than the one asked for, so a.bia would land on
// a.bias; the equality test turns that into null. The pointer leads into this pack's own list.
const TensorEntry* Weightpack::find(std::string_view name) const {
  auto it = std::ranges::lower_bound(
      by_name_, name, {}, [&](std::size_t i) -> std::string_view { return tensors_[i].name; });
  if (it == by_name_.end() || tensors_[*it].name != name) return nullptr;
  return &tensors_[*it];
}

// Pass an entry of this same pack: its offsets were checked against this file, and subspan checks
// nothing. Offsets count from the data section, not from the start of the file.
std::span<const std::byte> Weightpack::data(const TensorEntry& tensor) const {
  return file_.subspan(data_start_ + tensor.start, tensor.end - tensor.start);
}

}  // namespace hand_detection
