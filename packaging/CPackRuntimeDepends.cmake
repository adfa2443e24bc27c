# Run by cpack: adds to Depends the packages of the libraries the program opens at run time,
# which dpkg-shlibdeps cannot see, each with the version its own shlibs file asks of a program built
# against it.
include(${CPACK_PM_RUNTIME_LOADED_FILE})
set(depends)
foreach(library IN LISTS PM_RUNTIME_LOADED)
  file(REAL_PATH ${library} file)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "no Debian package holds ${file}, which the program opens at run time")
  endif()
  string(REGEX REPLACE ":.*" "" package "${owner}")
  execute_process(COMMAND dpkg-query --control-path ${package} shlibs OUTPUT_VARIABLE shlibs_file
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(entry ${package})
  if(shlibs_file)
    file(STRINGS ${shlibs_file} lines REGEX "^[^ ]+ [^ ]+ ${package}")
    list(GET lines 0 line)
    string(REGEX MATCH "^[^ ]+ [^ ]+ (.+)$" matched "${line}")
    set(entry "${CMAKE_MATCH_1}")
  endif()
  list(APPEND depends "${entry}")
endforeach()
list(JOIN depends ", " depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
