#include "executor.h"

#include <limits>
#include <new>
#include <stdexcept>

#include <fmt/format.h>

namespace tarn::native::executor {
namespace {

constexpr std::size_t kFirstCapacity = 64;

}  // namespace

BridgeError not_initialised() {
  return {BridgeError::Kind::State,
          "the bridge is not initialised: the native library must be initialised first "
          "(NativeLib::init)",
          {}};
}

BridgeError shut_down() {
  return {BridgeError::Kind::State, "the native library has been shut down", {}};
}

BridgeError decode_error(const wire::DecodeError& error) {
  if (error.kind == wire::DecodeError::Kind::UnknownVariant) {
    return {BridgeError::Kind::Decode, "UnimplementedError: " + error.message, {}};
  }
  if (error.kind == wire::DecodeError::Kind::OutOfRange) {
    return {BridgeError::Kind::Decode, "RangeError: " + error.message, {}};
  }
  return {BridgeError::Kind::Decode, error.message, {}};
}

BridgeError generic_error(std::string_view function, std::span<const std::uint8_t> payload) {
  return {BridgeError::Kind::Generic,
          fmt::format("an error reply arrived for {}, which has no error reader", function),
          std::vector<std::uint8_t>(payload.begin(), payload.end())};
}

BridgeError unsupported(std::uint8_t action) {
  return {BridgeError::Kind::UnsupportedMessage, fmt::format("action {}", action), {}};
}

BridgeResult<std::unique_ptr<NativeBuffer>> NativeBuffer::create(Binding& binding) {
  auto make = binding.function<abi::NewBuffer>(abi::kNewBuffer);
  if (!make) return std::unexpected(make.error());
  auto resize = binding.function<abi::ResizeBuffer>(abi::kResizeBuffer);
  if (!resize) return std::unexpected(resize.error());
  auto free = binding.function<abi::FreeBuffer>(abi::kFreeBuffer);
  if (!free) return std::unexpected(free.error());
  std::uint8_t* bytes = (*make)(static_cast<std::int32_t>(kFirstCapacity));
  if (!bytes) {
    return std::unexpected(BridgeError{
        BridgeError::Kind::NativeFailure, "the library has no memory for arguments", {}});
  }
  return std::unique_ptr<NativeBuffer>(new NativeBuffer(*resize, *free, bytes));
}

NativeBuffer::NativeBuffer(abi::ResizeBuffer resize, abi::FreeBuffer free, std::uint8_t* bytes)
    : resize_(resize), free_(free) {
  data_ = bytes;
  capacity_ = kFirstCapacity;
}

NativeBuffer::~NativeBuffer() {
  if (!handed_over_) free_(data_);
}

void NativeBuffer::grow(std::size_t capacity) {
  if (capacity > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("the arguments are too long for the library");
  }
  std::uint8_t* grown = resize_(data_, static_cast<std::int32_t>(capacity));
  if (!grown) throw std::bad_alloc();
  data_ = grown;
  capacity_ = capacity;
}

BridgeResult<std::uint8_t*> NativeBuffer::hand_over() {
  if (handed_over_) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::State, "the argument buffer was handed over already", {}});
  }
  handed_over_ = true;
  return data_;
}

}  // namespace tarn::native::executor
