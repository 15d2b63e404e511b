# The About window: its fade, clicks, place on each screen size, lines and link; its backdrop;
# Help > About... end to end.
reelview_add_test(tst_aboutwindow SCREENS 1024x768 1023x768 800x600 1280x1024 1920x1080)
reelview_add_test(tst_aboutbackdrop)

# The end-to-end scenario records the window's every opacity with a listener of its own on the
# X server (see e2e_xwatch.cpp).
add_executable(e2e_xwatch e2e_xwatch.cpp)
target_link_libraries(e2e_xwatch PRIVATE PkgConfig::XCB)
reelview_add_e2e(e2e_about)
set_tests_properties(e2e_about PROPERTIES ENVIRONMENT "E2E_XWATCH=$<TARGET_FILE:e2e_xwatch>")
