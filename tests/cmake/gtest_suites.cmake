# Run after a test program is built (cmake -P): lists its tests and writes a
# CTest file with one test per suite, so that a suite's tests share one
# process. Starting a Qt test program costs far more than most single tests
# here, so one process per test spent most of the run starting programs.
#
#   -D TEST_EXECUTABLE=<program> -D TEST_PREFIX=<name prefix>
#   -D TEST_ENVIRONMENT=<VAR=value;...> -D CTEST_FILE=<output>
#   -D TEST_WORKING_DIR=<folder>
#   -D TEST_SUITE_REGEX=<regex>  (optional: only the suites whose names match)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # suite lines start in the first column and end in "." (a comment may
  # follow for typed suites); test lines are indented
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(DEFINED TEST_SUITE_REGEX AND NOT suite MATCHES "${TEST_SUITE_REGEX}")
      continue()
    endif()
    set(name "${TEST_PREFIX}${suite}")
    string(APPEND content
      "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${TEST_WORKING_DIR}]=]"
      " ENVIRONMENT [=[${TEST_ENVIRONMENT}]=])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
