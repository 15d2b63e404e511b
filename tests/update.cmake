# The update check: the HTTP GET, the worker and its notice, and the launch end to end.
reelview_add_test(tst_httpclient SLOW)
target_sources(tst_httpclient PRIVATE loopbackserver.h loopbackserver.cpp)
reelview_add_test(tst_checkforupdate)
target_sources(tst_checkforupdate PRIVATE loopbackserver.h loopbackserver.cpp)
reelview_add_test(tst_updatenotice MEDIA)
target_sources(tst_updatenotice PRIVATE loopbackserver.h loopbackserver.cpp)

# The end-to-end scenario runs the real binary with the build's host. Where user and network
# namespaces are to be had, it points that host at e2e_update_server on 127.0.0.1:80 in a network
# of its own; elsewhere only the unreachable-host part runs.
add_executable(e2e_update_server e2e_update_server.cpp loopbackserver.h loopbackserver.cpp)
target_link_libraries(e2e_update_server PRIVATE Qt6::Core Qt6::Network Qt6::Test)
reelview_add_e2e(e2e_update)
set_tests_properties(e2e_update PROPERTIES ENVIRONMENT
    "E2E_UPDATE_SERVER=$<TARGET_FILE:e2e_update_server>;REELVIEW_WEB_HOST=${REELVIEW_WEB_HOST}")
