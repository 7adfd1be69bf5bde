# skyvane_add_fuzz_test(<name> SOURCE_DIR <dir> FUZZER <target> MAX_LEN <bytes> [SECONDS <s>])
#
# Registers a test that builds the libFuzzer target <target> of the stand-alone project in <dir> with
# clang in a folder of its own (the main build may use g++) and runs it over a copy of <dir>/corpus
# for <s> seconds (20 by default). Nothing is registered without clang.
function(skyvane_add_fuzz_test name)
    cmake_parse_arguments(F "" "SOURCE_DIR;FUZZER;MAX_LEN;SECONDS" "" ${ARGN})
    if(NOT F_SECONDS)
        set(F_SECONDS 20)
    endif()
    find_program(SKYVANE_FUZZ_CC NAMES clang-14 clang)
    find_program(SKYVANE_FUZZ_CXX NAMES clang++-14 clang++)
    if(NOT SKYVANE_FUZZ_CC OR NOT SKYVANE_FUZZ_CXX)
        message(STATUS "clang not found: the fuzz test ${name} is not registered")
        return()
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${F_SOURCE_DIR}
            -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-build
            -DC_COMPILER=${SKYVANE_FUZZ_CC} -DCXX_COMPILER=${SKYVANE_FUZZ_CXX}
            -DCORPUS=${F_SOURCE_DIR}/corpus
            -DSECONDS=${F_SECONDS}
            -DFUZZER=${F_FUZZER} -DMAX_LEN=${F_MAX_LEN}
            -P ${PROJECT_SOURCE_DIR}/tests/parlo/fuzz/RunFuzzer.cmake)
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 240)
endfunction()
