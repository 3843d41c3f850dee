# Read by CTest: one test entry per class that the Qt Test executable lists, run
# headless. A listing that fails becomes a failing entry of its own, never silence.
execute_process(COMMAND "${QT_TEST_EXECUTABLE}" --list-classes
                OUTPUT_VARIABLE classes RESULT_VARIABLE status ERROR_VARIABLE errors)
string(REGEX REPLACE "\n$" "" classes "${classes}")
string(REPLACE "\n" ";" classes "${classes}")
if(NOT status EQUAL 0 OR NOT classes)
  add_test("${QT_TEST_TARGET}_listing" "${CMAKE_COMMAND}" -E false)
  message(WARNING "${QT_TEST_EXECUTABLE} --list-classes failed (${status}): ${errors}")
  return()
endif()
foreach(class IN LISTS classes)
  add_test("${QT_TEST_TARGET}.${class}" "${QT_TEST_EXECUTABLE}" --class "${class}")
  set_tests_properties("${QT_TEST_TARGET}.${class}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
