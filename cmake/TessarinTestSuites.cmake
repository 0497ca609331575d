# Read by CTest as it starts (see tessarin_test_suites in Tests/CMakeLists.txt): one CTest test for each
# GoogleTest suite of `program`, named "Suite.*" and run in one process with that filter, so that a
# suite's cases share one start of the program and the pictures it draws. A suite whose name an earlier
# program already gave a test is named "Program.Suite.*". The program's suites are listed again only
# when it was built after the last listing (kept in `listing_file`).
#
# Set by the caller: program, program_name, label, listing_file, working_directory, timeout.
if(NOT EXISTS "${program}")
    message(WARNING "${program} is not built: its tests are not known")
    return()
endif()
if(NOT EXISTS "${listing_file}" OR "${program}" IS_NEWER_THAN "${listing_file}")
    execute_process(COMMAND "${program}" --gtest_list_tests
        WORKING_DIRECTORY "${working_directory}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors
        RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}${errors}")
    endif()
    file(WRITE "${listing_file}" "${listing}")
else()
    file(READ "${listing_file}" listing)
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line starts at the first column and ends in "." (a typed suite's with "  # TypeParam …").
    if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
        continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${suite}.*")
    list(FIND tessarin_suite_tests "${name}" taken)
    if(NOT taken EQUAL -1)
        set(name "${program_name}.${suite}.*")
    endif()
    list(APPEND tessarin_suite_tests "${name}")
    set(labels "${label}")
    if(suite MATCHES "^Readers")
        list(APPEND labels Readers)
    endif()
    add_test("${name}" "${program}" "--gtest_filter=${suite}.*")
    # Every case of the suite skipped (the test main's status then) reports the test as skipped.
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${working_directory}" LABELS "${labels}"
        TIMEOUT ${timeout} SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSARIN_TEST_ALL_SKIPPED_STATUS=77")
endforeach()
