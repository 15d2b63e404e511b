reelview_add_e2e(e2e)
# Quit signals while Reelview starts, from its first instruction on.
reelview_add_e2e(e2e_earlyquit)
# The README's command to start the player on one movie.
reelview_add_e2e(e2e_make_run)
set_tests_properties(e2e_make_run PROPERTIES ENVIRONMENT "E2E_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
