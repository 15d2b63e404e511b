reelview_add_test(tst_sizecommands SCREENS 800x600 1024x768 MEDIA SLOW)
