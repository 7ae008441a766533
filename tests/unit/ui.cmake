# ui tests

# The portable core on a fake backend: no toolkit, so it runs wherever the
# core builds (the cross build under wine included).
add_library(ui_fake_backend STATIC fake_backend.cpp)
target_link_libraries(ui_fake_backend PUBLIC ui_core)
target_include_directories(ui_fake_backend PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
kvr507_warnings(ui_fake_backend)

add_unit_test(ui_core_test
  SOURCES ui_probe_form.cpp ui_form_test.cpp ui_application_test.cpp ui_activation_wait_test.cpp
          ui_memo_test.cpp ui_display_text_test.cpp
  LIBS ui_fake_backend)

if(WIN32)
  # The Win32 backend on real windows: under wine, on a private X server.
  add_unit_test(win32_backend_test
    SOURCES win32_window_test.cpp win32_loop_test.cpp win32_dpi_test.cpp
    LIBS ui_win32 ui_core kvr507_app textfile)
  target_sources(win32_backend_test PRIVATE win32_manifest.rc)
  set_source_files_properties(win32_manifest.rc PROPERTIES
    INCLUDE_DIRECTORIES ${KVR507_RC_GENERATED_DIR}
    OBJECT_DEPENDS ${KVR507_RC_GENERATED_DIR}/kvr507.manifest)
  set_target_properties(win32_backend_test PROPERTIES CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/tests/wine/with-display;${PROJECT_SOURCE_DIR}/tests/wine/wine-run")
  # Alone: run beside another test program of the same wine prefix, its
  # windows were not to be found.
  set_tests_properties(win32_backend_test PROPERTIES RESOURCE_LOCK x_display RUN_SERIAL TRUE)
  set_property(TEST win32_backend_test APPEND PROPERTY ENVIRONMENT KVR507_EXPECT_DPI=96)

  # Its DPI cases again on denser screens, each in a wine prefix of its own:
  # a screen of 1280x1024 design pixels, so that the windows fit as designed.
  foreach(dpi 120 144 192)
    math(EXPR width "1280 * ${dpi} / 96")
    math(EXPR height "1024 * ${dpi} / 96")
    kvr507_wine_prefix(wine_prefix_${dpi} ${CMAKE_BINARY_DIR}/wine-prefix-${dpi} ${dpi})
    set(environment "KVR507_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix-${dpi};KVR507_EXPECT_DPI=${dpi};KVR507_SCREEN=${width}x${height}x24")
    add_test(NAME win32_dpi_${dpi} COMMAND win32_backend_test --gtest_filter=Win32Dpi.*)
    # And as on Windows 7 and 8.1, without the functions of per-window DPI.
    add_test(NAME win32_dpi_${dpi}_older COMMAND win32_backend_test --gtest_filter=Win32Dpi.*)
    set_tests_properties(win32_dpi_${dpi} PROPERTIES ENVIRONMENT "${environment}")
    set_tests_properties(win32_dpi_${dpi}_older PROPERTIES
      ENVIRONMENT "${environment};KVR507_OLDER_WINDOWS=1")
    set_tests_properties(win32_dpi_${dpi} win32_dpi_${dpi}_older PROPERTIES
      FIXTURES_REQUIRED wine_prefix_${dpi} RESOURCE_LOCK x_display RUN_SERIAL TRUE)
  endforeach()
endif()

# The Qt backend on real widgets, under Qt's offscreen platform; natively
# only: its cases start the test program again (death tests) and compare it
# with /proc/self/exe, which qemu-user without binfmt cannot do. The cross
# build's Qt backend is tested end to end.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_unit_test(qt_backend_test
    SOURCES qt_backend_test.cpp qt_display_test.cpp qt_window_test.cpp qt_error_box_test.cpp
    LIBS ui_qt ui_core Qt6::Widgets Qt6::Test)
  set_tests_properties(qt_backend_test PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

  # The program in-process on the Qt backend, answering the real error box.
  add_unit_test(qt_app_test SOURCES qt_app_test.cpp LIBS kvr507_app textfile ui Qt6::Widgets)
  set_tests_properties(qt_app_test PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
