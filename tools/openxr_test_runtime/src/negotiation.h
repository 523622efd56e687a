#pragma once

// The structs through which the loader and a runtime agree on an interface version (the loader
// interface of OpenXR 1.0, version 1), declared here as the loader lays them out.

#include <openxr/openxr.h>

#include <cstddef>
#include <cstdint>

namespace oxtr {

enum LoaderInterfaceStruct : std::uint32_t {
  loader_struct_uninitialized = 0,
  loader_struct_loader_info = 1,
  loader_struct_api_layer_request = 2,
  loader_struct_runtime_request = 3,
};

inline constexpr std::uint32_t loader_info_struct_version = 1;
inline constexpr std::uint32_t runtime_info_struct_version = 1;
inline constexpr std::uint32_t loader_runtime_interface_version = 1;

struct NegotiateLoaderInfo {
  LoaderInterfaceStruct struct_type;
  std::uint32_t struct_version;
  std::size_t struct_size;
  std::uint32_t min_interface_version;
  std::uint32_t max_interface_version;
  XrVersion min_api_version;
  XrVersion max_api_version;
};

struct NegotiateRuntimeRequest {
  LoaderInterfaceStruct struct_type;
  std::uint32_t struct_version;
  std::size_t struct_size;
  std::uint32_t runtime_interface_version;
  XrVersion runtime_api_version;
  PFN_xrGetInstanceProcAddr get_instance_proc_addr;
};

}  // namespace oxtr
