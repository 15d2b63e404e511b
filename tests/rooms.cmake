# The rooms' order: the real sources pass the check the build runs, and an include that points
# up (a platform file reaching into the menu room) is refused with its file and header, while the
# menu room's use of the platform below it is not.
add_test(NAME rooms_order
         COMMAND ${CMAKE_COMMAND} -DROOMS_FILE=${CMAKE_BINARY_DIR}/reelview_rooms.txt
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake)
add_test(NAME rooms_refuse_upward_include
         COMMAND ${CMAKE_COMMAND} -DROOMS_FILE=${CMAKE_CURRENT_SOURCE_DIR}/rooms/rooms.txt
                 -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/rooms -P ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake)
set_tests_properties(rooms_order PROPERTIES LABELS unit)
set_tests_properties(rooms_refuse_upward_include PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "platform/process/claim.cpp: includes \"menu/menu.h\""
    FAIL_REGULAR_EXPRESSION "menu/menu.cpp")
