# Translations: Reelview's texts are looked up by id ("MenuModule.FileOpenText"); a catalogue
# per language, reelview_<language>.qm, lives in the data folder's translations folder.
include_guard(GLOBAL)

if(TARGET Qt6::lrelease)
    set(REELVIEW_LRELEASE Qt6::lrelease)
else()
    find_program(REELVIEW_LRELEASE_PROGRAM NAMES lrelease-qt6 lrelease
                 HINTS /usr/lib/qt6/bin /usr/lib/x86_64-linux-gnu/qt6/bin)
    set(REELVIEW_LRELEASE ${REELVIEW_LRELEASE_PROGRAM})
endif()

# reelview_compile_translations(<target> OUTPUT_DIR <dir> TS_FILES <file.ts> ...)
# Makes <target> (built by default) compile each .ts into <dir>/<name>.qm.
function(reelview_compile_translations target)
    cmake_parse_arguments(ARG "" "OUTPUT_DIR" "TS_FILES" ${ARGN})
    if(NOT REELVIEW_LRELEASE)
        message(FATAL_ERROR "lrelease (Qt Linguist tools: qt6-l10n-tools) is needed to build ${target}")
    endif()
    file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
    set(qm_files)
    foreach(ts ${ARG_TS_FILES})
        get_filename_component(ts_abs ${ts} ABSOLUTE)
        get_filename_component(base ${ts} NAME_WLE)
        set(qm ${ARG_OUTPUT_DIR}/${base}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND ${REELVIEW_LRELEASE} -idbased -silent ${ts_abs} -qm ${qm}
            DEPENDS ${ts_abs}
            COMMENT "Compiling translation ${base}.qm"
            VERBATIM)
        list(APPEND qm_files ${qm})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${qm_files})
endfunction()

# The shipped catalogues (none yet): resources/translations/*.ts into the build tree's data folder,
# which is installed with it.
file(GLOB REELVIEW_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/translations/*.ts)
if(REELVIEW_TS_FILES)
    reelview_compile_translations(reelview_translations
        OUTPUT_DIR ${PROJECT_BINARY_DIR}/share/reelview/translations
        TS_FILES ${REELVIEW_TS_FILES})
    # Built with the program itself (make run builds only that target).
    if(TARGET reelview)
        add_dependencies(reelview reelview_translations)
    endif()
endif()

# The template catalogue for translators: every text's id with its English source, written by
# lupdate to <build>/reelview_template.ts (`cmake --build build --target translations_template`).
# A translator copies it to resources/translations/reelview_<language>.ts and fills it in; lupdate
# run on that file later adds the texts that came since.
if(TARGET Qt6::lupdate)
    set(REELVIEW_LUPDATE $<TARGET_FILE:Qt6::lupdate>)
else()
    find_program(REELVIEW_LUPDATE_PROGRAM NAMES lupdate-qt6 lupdate
                 HINTS /usr/lib/qt6/bin /usr/lib/x86_64-linux-gnu/qt6/bin)
    set(REELVIEW_LUPDATE ${REELVIEW_LUPDATE_PROGRAM})
endif()
if(REELVIEW_LUPDATE AND NOT TARGET translations_template)
    add_custom_target(translations_template
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DLUPDATE=${REELVIEW_LUPDATE}
                -DTEMPLATE=${PROJECT_BINARY_DIR}/reelview_template.ts
                -P ${PROJECT_SOURCE_DIR}/cmake/check_captions.cmake
        COMMENT "Writing the template catalogue ${PROJECT_BINARY_DIR}/reelview_template.ts"
        VERBATIM)
endif()
