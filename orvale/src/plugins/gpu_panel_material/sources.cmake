orvale_library(orvale_plugin_gpu_panel_material
  SOURCES gpu_panel_material.cpp
  PUBLIC engine_scene renderer
  PRIVATE engine_window)
# The panel material's shader, compiled and embedded into its plugin.
tarn_embed_shaders(orvale_plugin_gpu_panel_material
  FUNCTION orvale::plugins::gpu_panel_material::panel_shader
  HEADER plugins/gpu_panel_material/panel_shader.h
  SHADERS gpu_panel_material=gpu_panel_material.frag)
