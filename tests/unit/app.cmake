# app tests

# The program's windows in-process on the fake backend, against real files.
add_unit_test(app_test
  SOURCES app_program_test.cpp
  LIBS kvr507_app textfile ui_fake_backend)

# The program's read-failure policy, over the scripted operating-system seam.
add_unit_test(app_read_failure_test
  SOURCES app_read_failure_test.cpp
  LIBS kvr507_app ui_fake_backend textfile_fake_os)

if(WIN32)
  # The real windows on the Win32 backend, ended with the clock running,
  # under wine's checking heap; without its debugger, a fault ends the run.
  add_executable(win32_end_test win32_end_test.cpp)
  target_link_libraries(win32_end_test PRIVATE kvr507_app ui textfile)
  kvr507_warnings(win32_end_test)
  add_test(NAME win32_end_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/with-display env
                   KVR507_WINEDEBUG=warn+heap KVR507_WINEDLLOVERRIDES=winedbg.exe=
                   ${PROJECT_SOURCE_DIR}/tests/wine/wine-run $<TARGET_FILE:win32_end_test>)
  set_tests_properties(win32_end_test PROPERTIES
    FIXTURES_REQUIRED wine_prefix ENVIRONMENT KVR507_WINEPREFIX=${KVR507_WINEPREFIX}
    FAIL_REGULAR_EXPRESSION "err:heap|warn:heap|fault"
    RESOURCE_LOCK x_display TIMEOUT 120)
endif()
