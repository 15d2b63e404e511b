reelview_add_e2e(e2e)
# Quit signals while Reelview starts, from its first instruction on.
reelview_add_e2e(e2e_earlyquit)
