ar_drivers_brand(viture KINDS Viture
  SOURCES protocol.cpp custom_backend.cpp kit_entry_points.cpp kit_codes.cpp
          kit_backend.cpp device.cpp
  TESTS tests/protocol_test.cpp tests/custom_backend_test.cpp tests/device_test.cpp
        tests/kit_codes_test.cpp tests/kit_backend_test.cpp tests/simulator.cpp
        tests/refused_writes.cpp tests/fake_kit_session.cpp
  FUZZERS fuzz/protocol_fuzzer.cpp)

# Stand-ins for the maker's kit, each its library file in a folder of its own, as a configured
# kit folder holds it: one with the kit's entry points and a callback thread, one without any.
if(TARGET ar_drivers_viture_tests)
  set(viture_kits_dir ${CMAKE_CURRENT_BINARY_DIR}/viture_kits)
  foreach(kit fake empty)
    add_library(ar_drivers_viture_${kit}_kit SHARED ${CMAKE_CURRENT_LIST_DIR}/tests/fake_kit/${kit}_kit.cpp)
    set_target_properties(ar_drivers_viture_${kit}_kit PROPERTIES
      OUTPUT_NAME glasses LIBRARY_OUTPUT_DIRECTORY ${viture_kits_dir}/${kit}
      CXX_VISIBILITY_PRESET hidden)
    add_dependencies(ar_drivers_viture_tests ar_drivers_viture_${kit}_kit)
  endforeach()
  target_link_libraries(ar_drivers_viture_fake_kit PRIVATE fmt::fmt)
  target_compile_definitions(ar_drivers_viture_tests PRIVATE
    VITURE_FAKE_KIT_DIR="${viture_kits_dir}/fake" VITURE_EMPTY_KIT_DIR="${viture_kits_dir}/empty")
endif()
