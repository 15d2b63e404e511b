reelview_add_test(tst_app)
reelview_add_test(tst_mainwindow MEDIA)
reelview_add_test(tst_layout SCREENS 1024x768 1023x768 1280x1024 1280x800 800x600 MEDIA)
# A quit by signal while Reelview starts.
reelview_add_test(tst_earlyquit)
