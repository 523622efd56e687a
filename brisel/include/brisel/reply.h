#pragma once

// Replies and stream items as the UI reads them: one action byte, then the payload in the
// bridge's byte form. Handles in a payload hand one reference each to the UI once the message
// has been taken.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brisel/object.h"
#include "brisel/runtime.h"
#include "native_wire/abi.h"
#include "native_wire/codec.h"

namespace brisel {

// How the library writes and reads handles.
class BriselSide {
 public:
  template <class Tag>
  using handle = Ref<typename ObjectFor<Tag>::type>;

  template <class T>
  void write_handle(tarn::native::wire::Writer& w, const Ref<T>& object) {
    const Object* base = object.get();
    w.u64(reinterpret_cast<std::uintptr_t>(base));
    w.i32(static_cast<std::int32_t>(sizeof(T)));
    base->retain();
    handed_out_.push_back(Ref<Object>::adopt(base));
  }

  // The handle adopts the reference the UI counted for the call.
  template <class Tag>
  tarn::native::wire::Decoded<handle<Tag>> read_handle(tarn::native::wire::Reader& r) {
    auto address = r.u64();
    if (!address) return std::unexpected(address.error());
    const Object* object = find_live_object(static_cast<std::uintptr_t>(*address), Tag::name);
    if (!object) return std::unexpected(unknown_handle(Tag::name, *address));
    using T = typename ObjectFor<Tag>::type;
    return handle<Tag>::adopt(static_cast<const T*>(object));
  }

  // After the message was taken: the UI owns the references written.
  void hand_over() {
    for (auto& object : handed_out_)
      object.leak();
    handed_out_.clear();
  }

 private:
  static tarn::native::wire::DecodeError unknown_handle(std::string_view type,
                                                        std::uint64_t address);
  std::vector<Ref<Object>> handed_out_;
};

class Message {
 public:
  explicit Message(tarn::native::abi::Action action)
      : buffer_(std::make_unique<tarn::native::wire::VectorBuffer>()), writer_(*buffer_) {
    writer_.u8(static_cast<std::uint8_t>(action));
  }
  template <class W, class V>
  Message&& with(const V& value) && {
    tarn::native::wire::write<W>(writer_, value, side_);
    return std::move(*this);
  }
  // Posts the message; true when the UI took it.
  bool post(std::int64_t port);
  // The message for a synchronous reply, handed to the UI at once.
  Bytes take() {
    side_.hand_over();
    return buffer_->take();
  }

 private:
  std::unique_ptr<tarn::native::wire::VectorBuffer> buffer_;  // stays put when moved
  tarn::native::wire::Writer writer_;
  BriselSide side_;
};

// Stream items and their end, posted to the port of a stream sink.
template <class W, class V>
bool post_item(std::int64_t port, const V& value) {
  return Message(tarn::native::abi::Action::Success).with<W>(value).post(port);
}
bool post_error(std::int64_t port, std::string_view text);
bool post_native_failure(std::int64_t port, std::string_view text);
bool post_end(std::int64_t port);

}  // namespace brisel
