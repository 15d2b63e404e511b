# Refuses an include that points up the rooms' order. Run as a script:
#   cmake -DROOMS_FILE=<file> -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P check_rooms.cmake
# ROOMS_FILE holds one line per room, "room: used room;used room;...", as rooms.cmake writes it.
# Every file under SOURCE_DIR/<room>/ may include its own room's headers and those of the rooms
# listed for it; files of no room (main.cpp) may include anything. An include of a room's header
# from anywhere else fails with the file and line, so the build stops before a room reaches up.
cmake_minimum_required(VERSION 3.21)

file(STRINGS "${ROOMS_FILE}" room_lines)
set(rooms)
foreach(line IN LISTS room_lines)
    string(REGEX MATCH "^([^:]+): *(.*)$" _ "${line}")
    set(room "${CMAKE_MATCH_1}")
    list(APPEND rooms "${room}")
    set(allowed_${room} "${room};${CMAKE_MATCH_2}")
endforeach()
# The longest room name first, so platform/movie is found before a room named platform would be.
list(SORT rooms ORDER DESCENDING)

# The room a path inside SOURCE_DIR belongs to, or the empty text.
function(room_of path out)
    foreach(room IN LISTS rooms)
        string(FIND "${path}" "${room}/" at)
        if(at EQUAL 0)
            set(${out} "${room}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

set(violations)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
# A check that found nothing to read has checked nothing.
if(NOT files)
    message(FATAL_ERROR "No sources under ${SOURCE_DIR} to check the rooms' order of")
endif()
foreach(file IN LISTS files)
    room_of("${file}" from)
    if(from STREQUAL "")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${include}")
        room_of("${header}" to)
        if(NOT to STREQUAL "" AND NOT to IN_LIST allowed_${from})
            list(APPEND violations "${file}: includes \"${header}\": ${from} may not use ${to}")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "An include points up the rooms' order (see cmake/rooms.cmake):\n  ${text}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
