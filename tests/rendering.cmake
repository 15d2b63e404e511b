# The picture: rotated movies upright in every display mode and through every size command, the
# software surface's picture opaque; an end-to-end look at a rotated clip on a real X server.
reelview_add_test(tst_rendering MEDIA SLOW)
# The same suite on an X server with the OpenGL surface forced onto Mesa's software GL.
find_program(REELVIEW_XVFB_RUN xvfb-run)
if(REELVIEW_XVFB_RUN)
    add_test(NAME tst_rendering_opengl
             COMMAND ${REELVIEW_XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp" $<TARGET_FILE:tst_rendering>)
    set_tests_properties(tst_rendering_opengl PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;REELVIEW_TEST_SURFACE=opengl;LC_ALL=C.UTF-8"
        FIXTURES_REQUIRED media TIMEOUT ${REELVIEW_UNIT_TIMEOUT} RESOURCE_LOCK xvfb LABELS "unit;slow")
    # The software surface on a real X server: the render thread puts its pictures into a native
    # window itself, and the screen is read back.
    add_test(NAME tst_rendering_x11
             COMMAND ${REELVIEW_XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp" $<TARGET_FILE:tst_rendering>)
    set_tests_properties(tst_rendering_x11 PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;REELVIEW_TEST_SURFACE=software;REELVIEW_TEST_PICTURE=window;LC_ALL=C.UTF-8"
        FIXTURES_REQUIRED media TIMEOUT ${REELVIEW_UNIT_TIMEOUT} RESOURCE_LOCK xvfb LABELS "unit;slow")
    # The same on an X server without MIT-SHM: Qt paints the pictures, as everywhere the native
    # window can't be had.
    add_test(NAME tst_rendering_x11_noshm
             COMMAND ${REELVIEW_XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp -extension MIT-SHM" $<TARGET_FILE:tst_rendering>)
    set_tests_properties(tst_rendering_x11_noshm PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;REELVIEW_TEST_SURFACE=software;REELVIEW_TEST_PICTURE=painted;LC_ALL=C.UTF-8"
        FIXTURES_REQUIRED media TIMEOUT ${REELVIEW_UNIT_TIMEOUT} RESOURCE_LOCK xvfb LABELS "unit;slow")
    if(REELVIEW_SANITIZE)
        # Mesa's llvmpipe unloads LLVM before the leak check runs, and what LLVM kept can't then
        # be told apart from a leak of Reelview's: AddressSanitizer and UBSan check this run, the
        # leak check doesn't (the software path's runs check the same code for leaks).
        set_property(TEST tst_rendering_opengl APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
    endif()
endif()
reelview_add_e2e(e2e_rotated)
