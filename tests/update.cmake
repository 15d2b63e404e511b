# The update check: the HTTP GET, the worker and its notice, and the launch end to end.
reelview_add_test(tst_httpclient)
target_sources(tst_httpclient PRIVATE loopbackserver.h loopbackserver.cpp)
reelview_add_test(tst_checkforupdate)
target_sources(tst_checkforupdate PRIVATE loopbackserver.h loopbackserver.cpp)
reelview_add_test(tst_updatenotice MEDIA)
target_sources(tst_updatenotice PRIVATE loopbackserver.h loopbackserver.cpp)
