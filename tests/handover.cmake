# Handing files to the running Reelview and quitting it: hostile hand-overs end to end.
reelview_add_e2e(e2e_handover)
# Its burst starts 200 launches at once, which would starve whatever ran beside it: alone.
set_tests_properties(e2e_handover PROPERTIES RUN_SERIAL TRUE)
# The command line and byte-exact file names; the hand-over socket, its folder, peers and bounds.
reelview_add_test(tst_commandline)
reelview_add_test(tst_singleinstance)
# Documents open one at a time from a bounded queue, hand-overs included.
reelview_add_test(tst_documentqueue MEDIA)
