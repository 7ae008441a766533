# Windows test programs run under wine, in a prefix made afresh for each run.
set(KVR507_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine/wine-run)

# kvr507_wine_prefix(FIXTURE DIR [DPI]): the fixture that makes the prefix DIR
# before its tests and removes it after them; DPI sets the screen's DPI in it.
function(kvr507_wine_prefix fixture dir)
  set(script ${PROJECT_SOURCE_DIR}/tests/wine/wine-prefix)
  add_test(NAME ${fixture}_setup COMMAND ${script} ${dir} setup ${ARGN})
  add_test(NAME ${fixture}_cleanup COMMAND ${script} ${dir} cleanup)
  set_tests_properties(${fixture}_setup PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

kvr507_wine_prefix(wine_prefix ${KVR507_WINEPREFIX})
