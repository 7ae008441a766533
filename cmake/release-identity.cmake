# kvr507_release_identity(FILE): sets each KEY=value of FILE (the release
# identity, packaging/release.env) as a CMake variable of the caller, and
# configures again when the file changes.
function(kvr507_release_identity file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[A-Z0-9_]+=")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "=" at)
    string(SUBSTRING "${line}" 0 ${at} key)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${line}" ${at} -1 value)
    set(${key} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()
