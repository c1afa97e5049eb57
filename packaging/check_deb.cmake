# Builds the Debian package into a scratch folder and checks its file list and dependencies.
#   cmake -DCPACK_CONFIG=<build>/CPackConfig.cmake -DWORK_DIR=<scratch> -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)

# cpack's DEB generator needs these (scripts/setup installs them: file, dpkg-dev, binutils).
foreach(tool file dpkg-deb dpkg-shlibdeps strip)
  find_program(tool_path_${tool} ${tool})
  if(NOT tool_path_${tool})
    message(FATAL_ERROR "${tool} is not installed: run scripts/setup")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${CPACK_CONFIG}" -B "${WORK_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb -c "${debs}" OUTPUT_VARIABLE contents RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed")
endif()
foreach(path
    ./usr/bin/kavrel
    ./usr/bin/kavrel-batch
    ./usr/share/applications/kavrel.desktop
    ./usr/share/icons/hicolor/scalable/apps/kavrel.svg
    ./usr/share/mime/packages/kavrel.xml
    ./usr/share/kavrel/doc/index.html)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${path} is not in the package:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -f "${debs}" Package Depends OUTPUT_VARIABLE fields RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -f failed")
endif()
# The runtime libraries a fresh machine needs: Qt 6 (widgets, SVG), CHOLMOD, a BLAS.
foreach(dependency libqt6widgets6 libqt6svg6 libcholmod libopenblas0 libc6)
  string(FIND "${fields}" "${dependency}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${dependency} is not among the dependencies:\n${fields}")
  endif()
endforeach()
message(STATUS "package ${debs}\n${fields}")
