# Handing files to the running Reelview and quitting it: hostile hand-overs end to end.
reelview_add_e2e(e2e_handover)
