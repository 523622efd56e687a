# A private Xvfb for the tests labelled x11: started on a free display number by a fixture set-up
# test, stopped by its pid in the clean-up test. Test programs run through a launcher that sets
# DISPLAY from the file the set-up writes.
set(TARN_XVFB_STATE ${CMAKE_BINARY_DIR}/xvfb)
set(TARN_X11_LAUNCHER ${CMAKE_SOURCE_DIR}/scripts/lib/x11-launcher;${TARN_XVFB_STATE} CACHE INTERNAL "")
add_test(NAME xvfb_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/lib/xvfb start ${TARN_XVFB_STATE})
add_test(NAME xvfb_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/lib/xvfb stop ${TARN_XVFB_STATE})
set_tests_properties(xvfb_start PROPERTIES FIXTURES_SETUP xvfb LABELS x11)
set_tests_properties(xvfb_stop PROPERTIES FIXTURES_CLEANUP xvfb LABELS x11)
