# app tests

# The program's windows in-process on the fake backend, against real files.
add_unit_test(app_test
  SOURCES app_program_test.cpp
  LIBS kvr507_app ui_fake_backend)
