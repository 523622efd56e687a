// The C entry points of libbrisel.so, the only symbols it exports.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include <spdlog/logger.h>

#include "brisel/dispatch.h"
#include "brisel/object.h"
#include "native_wire/abi.h"
#include "native_wire/functions.h"

// Takes each call's malloc'd argument buffer, passes its readable bytes to the dispatcher and
// frees it when the call returns. A synchronous reply goes back as a malloc'd copy that the caller
// must hand to tarn_xr_release_sync_result. The buffer functions use the same malloc family, so a
// buffer made or resized there can be given to either dispatch entry, which then owns it. Storing
// the post function starts the runtime, and the strong-count entries adjust objects by address
// after a lookup.
#define BRISEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The bytes of a native byte vector, freed when the call is done with them.
struct OwnedBytes {
  std::uint8_t* data;
  ~OwnedBytes() { std::free(data); }
  // Views the smaller of length and capacity: length 10 with capacity 8 gives 8 bytes. A null
  // buffer or a length of zero or less gives an empty span.
  std::span<const std::uint8_t> view(std::int32_t length, std::int32_t capacity) const {
    if (data == nullptr || length <= 0) return {};
    return {data, static_cast<std::size_t>(std::min(length, capacity))};
  }
};

// The address is looked up under the type's name before it is used as an object, so an unknown one
// is logged and ignored instead of dereferenced.
template <class Tag>
void change_count(const void* object, bool increment) {
  const brisel::Object* live =
      brisel::find_live_object(reinterpret_cast<std::uintptr_t>(object), Tag::name);
  if (!live) {
    brisel::log().error("{} of a {} that does not exist: {}", increment ? "increment" : "decrement",
                        Tag::name, object);
    return;
  }
  increment ? live->retain() : live->release();
}

}  // namespace

BRISEL_EXPORT void tarn_xr_dispatch(std::int32_t function_id, std::int64_t port,
                                    std::uint8_t* bytes, std::int32_t capacity,
                                    std::int32_t length) {
  // Freeing at return is possible because an asynchronous call decodes its arguments before it
  // queues the job; the job keeps the decoded values, not this buffer.
  const OwnedBytes owned{bytes};
  brisel::dispatch(function_id, port, owned.view(length, capacity));
}

BRISEL_EXPORT TarnXrSyncResult tarn_xr_dispatch_sync(std::int32_t function_id, std::uint8_t* bytes,
                                                     std::int32_t capacity, std::int32_t length) {
  const OwnedBytes owned{bytes};
  const brisel::Bytes reply = brisel::dispatch_sync(function_id, owned.view(length, capacity));
  // The reply's own storage dies with this function, so the caller gets a separate block.
  auto* copy = static_cast<std::uint8_t*>(std::malloc(reply.size()));
  if (copy == nullptr) return {nullptr, 0};
  std::memcpy(copy, reply.data(), reply.size());
  return {copy, static_cast<std::int32_t>(reply.size())};
}

BRISEL_EXPORT void tarn_xr_release_sync_result(TarnXrSyncResult result) {
  std::free(result.bytes);
}

BRISEL_EXPORT std::int32_t tarn_xr_content_hash() {
  return tarn::native::content_hash();
}

BRISEL_EXPORT void tarn_xr_store_post_message(TarnXrPostMessage post) {
  brisel::Runtime::instance().start(post);
}

BRISEL_EXPORT std::int32_t tarn_xr_init_message_api(std::int32_t version) {
  return version == tarn::native::abi::kMessageApiVersion ? 0 : -1;
}

BRISEL_EXPORT TarnXrShutdown tarn_xr_create_shutdown_callback() {
  return &brisel::shut_down;
}

BRISEL_EXPORT std::uint8_t* tarn_xr_new_buffer(std::int32_t capacity) {
  // malloc(0) may return null, which would look like a failure, so a capacity of 0 still asks for
  // 1 byte.
  return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max(capacity, 1))));
}

BRISEL_EXPORT std::uint8_t* tarn_xr_resize_buffer(std::uint8_t* bytes, std::int32_t capacity) {
  // At least 1 byte is asked for, since realloc with size 0 may free the block.
  return static_cast<std::uint8_t*>(
      std::realloc(bytes, static_cast<std::size_t>(std::max(capacity, 1))));
}

BRISEL_EXPORT void tarn_xr_free_buffer(std::uint8_t* bytes) {
  std::free(bytes);
}

#define BRISEL_STRONG_COUNT(Type)                                                \
  BRISEL_EXPORT void tarn_xr_increment_strong_count_##Type(const void* object) { \
    change_count<tarn::native::opaque::Type>(object, true);                      \
  }                                                                              \
  BRISEL_EXPORT void tarn_xr_decrement_strong_count_##Type(const void* object) { \
    change_count<tarn::native::opaque::Type>(object, false);                     \
  }

BRISEL_STRONG_COUNT(GlassesService)
BRISEL_STRONG_COUNT(VirtualDisplay)
BRISEL_STRONG_COUNT(CaptureTargetService)
BRISEL_STRONG_COUNT(VigemService)
BRISEL_STRONG_COUNT(SocketService)
BRISEL_STRONG_COUNT(OrvaleDisplaySetupManager)
BRISEL_STRONG_COUNT(ArDisplaySetupState)
