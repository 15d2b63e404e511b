# Reelview's rooms: one static library per folder of src/, each linking only the rooms it may use.
# The order runs one way, from the application down to the platform:
#
#   app -> dialogs, update, player, menu, prefs, every platform room
#   dialogs -> prefs, platform/window, platform/process
#   update -> prefs, platform/http, platform/process
#   player -> menu, prefs, platform/movie, platform/window, platform/process
#   menu -> platform/window, platform/process
#   prefs -> platform/process
#   platform/movie, platform/window -> platform/process
#   platform/http, platform/process -> nothing of Reelview's
#
# A lower room that must reach a higher one takes a callback or emits a signal. The linker alone
# would let a header-only use slip through, so the build also reads every include against this
# order (check_rooms.cmake) and stops at one that points up.
include_guard(GLOBAL)

set(REELVIEW_ROOMS_FILE ${CMAKE_BINARY_DIR}/reelview_rooms.txt)
file(WRITE ${REELVIEW_ROOMS_FILE} "")
set(REELVIEW_ROOM_SOURCES)

# reelview_room(<folder under src> SOURCES <files relative to the folder> USES <folders>)
function(reelview_room folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
    string(REPLACE "/" "_" target "reelview_${folder}")
    list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/${folder}/)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    foreach(used ${ARG_USES})
        string(REPLACE "/" "_" used_target "reelview_${used}")
        target_link_libraries(${target} PUBLIC ${used_target})
    endforeach()
    list(JOIN ARG_USES ";" uses)
    file(APPEND ${REELVIEW_ROOMS_FILE} "${folder}: ${uses}\n")
    set(REELVIEW_ROOM_SOURCES ${REELVIEW_ROOM_SOURCES} ${ARG_SOURCES} PARENT_SCOPE)
endfunction()

# reelview_check_rooms(): the build step that refuses an include pointing up. Every target that
# builds Reelview's code depends on it.
function(reelview_check_rooms)
    set(stamp ${CMAKE_BINARY_DIR}/reelview_rooms.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOMS_FILE=${REELVIEW_ROOMS_FILE} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
                -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
        DEPENDS ${REELVIEW_ROOM_SOURCES} ${REELVIEW_ROOMS_FILE} ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
        COMMENT "Checking that every include points down the rooms' order"
        VERBATIM)
    add_custom_target(reelview_rooms_checked ALL DEPENDS ${stamp})
endfunction()
