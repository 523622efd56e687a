#pragma once

// The C entry points the native library exports for the bridge, and the reply format of its
// messages. Argument bytes travel in a native byte vector that the library allocates and owns
// once dispatched; replies are posted as whole messages to numbered ports through the UI's
// posting hook: one action byte, then the payload.

#include <cstdint>
#include <string>
#include <string_view>

extern "C" {

// Copies the message; true when the port took it. Called from any of the library's threads.
typedef bool (*TarnXrPostMessage)(std::int64_t port, const std::uint8_t* bytes,
                                  std::int32_t length);
// Tells the library that the UI runtime ends: it stops its threads and posts nothing more.
typedef void (*TarnXrShutdown)(void);

// The reply of a synchronous call; given back to the library's release function.
struct TarnXrSyncResult {
  std::uint8_t* bytes;
  std::int32_t length;
};

}  // extern "C"

namespace tarn::native::abi {

enum class Action : std::uint8_t {
  Success = 0,        // the result value
  Error = 1,          // an error text (String)
  EndOfStream = 2,    // no payload; stream ports only
  NativeFailure = 3,  // the library failed (String)
};

// The version of the posting interface both sides speak.
inline constexpr std::int32_t kMessageApiVersion = 1;

using Dispatch = void (*)(std::int32_t function_id, std::int64_t port, std::uint8_t* bytes,
                          std::int32_t capacity, std::int32_t length);
using DispatchSync = TarnXrSyncResult (*)(std::int32_t function_id, std::uint8_t* bytes,
                                          std::int32_t capacity, std::int32_t length);
using ReleaseSyncResult = void (*)(TarnXrSyncResult result);
using ContentHash = std::int32_t (*)();
using StorePostMessage = void (*)(TarnXrPostMessage post);
// 0 when the library speaks that version of the posting interface.
using InitMessageApi = std::int32_t (*)(std::int32_t version);
using CreateShutdownCallback = TarnXrShutdown (*)();
using NewBuffer = std::uint8_t* (*)(std::int32_t capacity);
// Keeps the first bytes; null when the memory cannot be had (the old bytes stay valid).
using ResizeBuffer = std::uint8_t* (*)(std::uint8_t* bytes, std::int32_t capacity);
using FreeBuffer = void (*)(std::uint8_t* bytes);
using StrongCount = void (*)(const void* object);

inline constexpr const char* kDispatch = "tarn_xr_dispatch";
inline constexpr const char* kDispatchSync = "tarn_xr_dispatch_sync";
inline constexpr const char* kReleaseSyncResult = "tarn_xr_release_sync_result";
inline constexpr const char* kContentHash = "tarn_xr_content_hash";
inline constexpr const char* kStorePostMessage = "tarn_xr_store_post_message";
inline constexpr const char* kInitMessageApi = "tarn_xr_init_message_api";
inline constexpr const char* kCreateShutdownCallback = "tarn_xr_create_shutdown_callback";
inline constexpr const char* kNewBuffer = "tarn_xr_new_buffer";
inline constexpr const char* kResizeBuffer = "tarn_xr_resize_buffer";
inline constexpr const char* kFreeBuffer = "tarn_xr_free_buffer";

// tarn_xr_increment_strong_count_<Type> and tarn_xr_decrement_strong_count_<Type>.
inline std::string increment_symbol(std::string_view type) {
  return "tarn_xr_increment_strong_count_" + std::string(type);
}
inline std::string decrement_symbol(std::string_view type) {
  return "tarn_xr_decrement_strong_count_" + std::string(type);
}

}  // namespace tarn::native::abi
