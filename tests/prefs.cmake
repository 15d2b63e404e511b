# The preference store: the file reader and its getters; loading and saving the values.
reelview_add_test(tst_preferencesreader)
reelview_add_test(tst_preferencesstore)
