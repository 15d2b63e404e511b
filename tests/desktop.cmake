# Desktop conventions: keyboard access to the menus, the desktop's Quit and Preferences keys,
# where the open dialog starts, the icon and the desktop entry.
reelview_add_test(tst_desktop MEDIA)
reelview_add_e2e(e2e_keyboard)

# The desktop entry as the desktop's own validator (desktop-file-utils) reads it.
add_test(NAME desktop_entry
         COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/resources/reelview.desktop)
set_tests_properties(desktop_entry PROPERTIES LABELS unit)
# What a packager's install puts where a desktop looks for it.
add_test(NAME install_check
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_check PROPERTIES LABELS unit)
# What the window system shows: placement outside the display modes, titles, a web page no
# browser opens, the Preferences window's close button.
reelview_add_e2e(e2e_window)
