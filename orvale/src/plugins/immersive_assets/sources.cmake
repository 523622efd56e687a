# Immersive assets: environment images (OpenEXR's own library, Radiance through stb_image) and
# glTF scenes (tinygltf), loaded on the asset server's thread.
find_package(OpenEXR REQUIRED)
find_package(TinyGLTF REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)

orvale_library(orvale_plugin_immersive_assets
  SOURCES asset_file.cpp asset_server.cpp environment_image.cpp gltf_scene.cpp
          immersive_assets_plugin.cpp
  PUBLIC orvale_plugin_setup concurrency engine engine_scene
  PRIVATE logging platform OpenEXR::OpenEXR TinyGLTF::TinyGLTF PkgConfig::stb fmt::fmt)
