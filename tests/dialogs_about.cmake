# The About window: its fade, clicks, place on each screen size, lines and link; its backdrop;
# Help > About... end to end.
reelview_add_test(tst_aboutwindow SCREENS 1024x768 1023x768 800x600 1280x1024 1920x1080)
reelview_add_test(tst_aboutbackdrop)
reelview_add_e2e(e2e_about)
