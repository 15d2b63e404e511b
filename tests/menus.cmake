# The menu bar, its texts and their translations.
include(${PROJECT_SOURCE_DIR}/cmake/translations.cmake)

reelview_add_test(tst_menu_bar)
reelview_add_test(tst_menu_window)

# A catalogue made from a .ts at build time, as a translator would ship one.
if(REELVIEW_LRELEASE)
    reelview_compile_translations(tst_menu_translation_catalogues
        OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/translations
        TS_FILES ${CMAKE_CURRENT_SOURCE_DIR}/translations/reelview_fr.ts)
    reelview_add_test(tst_menu_translation)
    add_dependencies(tst_menu_translation tst_menu_translation_catalogues)
    target_compile_definitions(tst_menu_translation PRIVATE
        REELVIEW_TEST_TRANSLATIONS_DIR="${CMAKE_CURRENT_BINARY_DIR}/translations")
else()
    message(WARNING "lrelease not found: tst_menu_translation is not built")
endif()

# Every localisable text reaches the translators' template with its English source, and the
# source a translator reads is the default the program shows.
add_test(NAME translations_template
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DLUPDATE=${REELVIEW_LUPDATE}
                 -DTEMPLATE=${CMAKE_CURRENT_BINARY_DIR}/reelview_template.ts
                 -P ${PROJECT_SOURCE_DIR}/cmake/check_captions.cmake)
set_tests_properties(translations_template PROPERTIES LABELS unit)
