reelview_add_e2e(e2e)
