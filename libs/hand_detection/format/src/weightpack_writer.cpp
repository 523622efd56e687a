/*
 * Builds a weight file in memory from tensors and a producer name. write_weightpack lays the
 * values out in the order given and records each tensor's offsets; assemble_weightpack then joins
 * the header, the CBOR metadata and that data. Offsets count from the start of the data section,
 * so they do not depend on the metadata's length.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "cbor.h"
#include "hand_detection/weightpack.h"
#include "weightpack_layout.h"

namespace hand_detection {
namespace {

// write_weightpack copies floats with memcpy, in the machine's own byte order.
static_assert(std::endian::native == std::endian::little, "weight data is stored little-endian");

void put_le(std::vector<std::byte>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(std::byte((value >> (8 * i)) & 0xff));
}

void write_uints(std::vector<std::byte>& out, std::span<const std::uint64_t> values) {
  cbor::write_head(out, cbor::Major::Array, values.size());
  for (std::uint64_t v : values)
    cbor::write_head(out, cbor::Major::Unsigned, v);
}

std::vector<std::byte> encode_metadata(std::span<const TensorEntry> entries,
                                       std::string_view producer) {
  // Sorting pointers leaves the caller's entries and their offsets alone; only the map in the file
  // is ordered by name.
  std::vector<const TensorEntry*> sorted;
  for (const TensorEntry& e : entries)
    sorted.push_back(&e);
  std::ranges::sort(sorted, {}, [](const TensorEntry* e) -> std::string_view { return e->name; });
  std::vector<std::byte> out;
  using cbor::Major;
  // A map head states its number of pairs up front, so the 2, 4 and 1 used here must match the
  // pairs written after them. read_metadata also insists on the 2 and read_entry on the 4.
  cbor::write_head(out, Major::Map, 2);
  cbor::write_text(out, "tensors");
  cbor::write_head(out, Major::Map, sorted.size());
  for (const TensorEntry* e : sorted) {
    cbor::write_text(out, e->name);
    cbor::write_head(out, Major::Map, 4);
    cbor::write_text(out, "dtype");
    cbor::write_text(out, e->dtype);
    cbor::write_text(out, "shape");
    write_uints(out, e->shape);
    cbor::write_text(out, "data_offsets");
    const std::uint64_t offsets[] = {e->start, e->end};
    write_uints(out, offsets);
    cbor::write_text(out, "param_id");
    cbor::write_head(out, Major::Unsigned, e->param_id);
  }
  cbor::write_text(out, "metadata");
  cbor::write_head(out, Major::Map, 1);
  cbor::write_text(out, "producer");
  cbor::write_text(out, producer);
  return out;
}

}  // namespace

// Does not compare the entries with the data, so a caller can build a file that open_weightpack
// refuses.
std::vector<std::byte> assemble_weightpack(std::span<const TensorEntry> entries,
                                           std::string_view producer,
                                           std::span<const std::byte> data_section) {
  const std::vector<std::byte> metadata = encode_metadata(entries, producer);
  std::vector<std::byte> out(kWeightpackMagic.begin(), kWeightpackMagic.end());
  put_le(out, kWeightpackVersion, 2);
  put_le(out, metadata.size(), 4);
  out.insert(out.end(), metadata.begin(), metadata.end());
  out.resize(data_section_start(static_cast<std::uint32_t>(metadata.size())));
  out.insert(out.end(), data_section.begin(), data_section.end());
  return out;
}

std::vector<std::byte> write_weightpack(std::span<const TensorData> tensors,
                                        std::string_view producer) {
  std::vector<TensorEntry> entries;
  std::vector<std::byte> data;
  for (const TensorData& t : tensors) {
    // Padding goes before a tensor, never after the last: 24 bytes, then 8, give starts 0 and 256
    // and a section of 264 bytes.
    data.resize(align_up(data.size()));
    const std::size_t bytes = t.values.size() * sizeof(float);
    // data.size() is still the tensor's start here, so this has to come before the resize.
    entries.push_back({t.name, "F32", t.shape, data.size(), data.size() + bytes, t.param_id});
    data.resize(data.size() + bytes);
    std::memcpy(data.data() + entries.back().start, t.values.data(), bytes);
  }
  return assemble_weightpack(entries, producer, data);
}

}  // namespace hand_detection
