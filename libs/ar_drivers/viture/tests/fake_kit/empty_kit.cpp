// A library in the kit's place that has none of its entry points.

extern "C" __attribute__((visibility("default"))) int fake_kit_without_entry_points() {
  return 0;
}
