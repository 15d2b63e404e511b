reelview_add_test(tst_realworld MEDIA SLOW)
reelview_add_e2e(e2e_realworld)
