reelview_add_test(tst_movieplayer MEDIA SLOW)
reelview_add_test(tst_playbackcommands MEDIA SLOW)
