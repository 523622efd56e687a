# The panel material's shader, compiled and embedded into the engine program's core.
tarn_embed_shaders(orvale_core
  FUNCTION orvale::plugins::gpu_panel_material::panel_shader
  HEADER plugins/gpu_panel_material/panel_shader.h
  SHADERS gpu_panel_material=gpu_panel_material.frag)
