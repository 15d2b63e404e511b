# The Preferences window and its two panels; the end-to-end run through the Help menu.
include(${PROJECT_SOURCE_DIR}/cmake/translations.cmake)

# 1024x768_frames: the window system draws a frame, so frame and content area differ;
# hidpi_2x: a high-DPI screen scaled by 2, where the captions must still fit.
reelview_add_test(tst_preferenceswindow SCREENS 1024x768 1024x768_frames hidpi_2x MEDIA)
if(REELVIEW_LRELEASE)
    reelview_compile_translations(tst_preferenceswindow_catalogue
        OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/translations_prefs
        TS_FILES ${CMAKE_CURRENT_SOURCE_DIR}/translations/prefswindow_keys.ts)
    add_dependencies(tst_preferenceswindow tst_preferenceswindow_catalogue)
    target_compile_definitions(tst_preferenceswindow PRIVATE
        REELVIEW_TEST_PREFS_CATALOGUE="${CMAKE_CURRENT_BINARY_DIR}/translations_prefs/prefswindow_keys.qm")
else()
    message(WARNING "lrelease not found: tst_preferenceswindow skips its catalogue test")
endif()

reelview_add_e2e(e2e_prefs)

