# The layering check on a small tree (crossing/) that crosses the layers in each way the check
# knows and keeps to them elsewhere: it must fail, naming exactly the lines of crossing.expected.
#   cmake -DQT_HEADERS=<Qt's include folder> -P catches_crossings.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/crossing -DQT_HEADERS=${QT_HEADERS}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  RESULT_VARIABLE result ERROR_VARIABLE report)
string(REGEX REPLACE "CMake Error.*" "" named "${report}")
file(READ ${CMAKE_CURRENT_LIST_DIR}/crossing.expected expected)
if(result EQUAL 0 OR NOT named STREQUAL expected)
  message(FATAL_ERROR "exit status ${result}; named:\n${named}\nexpected:\n${expected}")
endif()
