# textfile tests
# Through the real operating system (under wine in the Windows build).
add_unit_test(textfile_test
  SOURCES textfile_lines_test.cpp textfile_errors_test.cpp textfile_snapshot_test.cpp
  LIBS textfile)

# Over the in-memory seam with scripted faults, linked instead of the real one.
add_library(textfile_fake_os STATIC textfile_fake_os.cpp)
target_link_libraries(textfile_fake_os PUBLIC textfile_core)
kvr507_warnings(textfile_fake_os)
add_unit_test(textfile_seam_test
  SOURCES textfile_seam_test.cpp textfile_pieces_test.cpp textfile_property_test.cpp
  LIBS textfile_core textfile_fake_os)

if(NOT WIN32)
  # The Linux lock on filesystems that lock differently, through a lock call
  # that stands in for the filesystem.
  add_unit_test(textfile_lock_test SOURCES textfile_lock_test.cpp LIBS textfile)
  # Again without root's right to write any file, so that a file that may not
  # be written takes the read-only, unlocked path.
  add_test(NAME textfile_lock_test_unprivileged
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/unprivileged ${CMAKE_CROSSCOMPILING_EMULATOR}
                   $<TARGET_FILE:textfile_lock_test>)
  set_tests_properties(textfile_lock_test_unprivileged PROPERTIES ENVIRONMENT KVR507_UNPRIVILEGED=1)
endif()
