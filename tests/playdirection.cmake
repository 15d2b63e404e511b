# Backward play and seeking against a fake core: pure logic, no media, no libmpv.
reelview_add_test(tst_playdirection)
