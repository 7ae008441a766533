# Windows test programs run under wine, in a prefix made afresh for each run.
set(KVR507_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine/wine-run)

add_test(NAME wine_prefix_setup
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine/wine-prefix ${KVR507_WINEPREFIX} setup)
add_test(NAME wine_prefix_cleanup
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine/wine-prefix ${KVR507_WINEPREFIX} cleanup)
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix)
