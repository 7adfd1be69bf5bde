# Configures and builds the fuzz target with clang in its own folder, then runs it over a copy of the
# seed corpus for a bounded time. Arguments: SOURCE_DIR, BUILD_DIR, C_COMPILER, CXX_COMPILER, CORPUS,
# SECONDS; optional FUZZER (the target, parlo_zone_fuzzer by default) and MAX_LEN (input bytes, 1400).
foreach(v SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER CORPUS SECONDS)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "RunFuzzer: ${v} not given")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "RunFuzzer: configuring the fuzz build failed")
endif()
if(NOT DEFINED FUZZER)
    set(FUZZER parlo_zone_fuzzer)
endif()
if(NOT DEFINED MAX_LEN)
    set(MAX_LEN 1400)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${FUZZER} RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "RunFuzzer: building the fuzz target failed")
endif()
# New inputs go to the working copy; the checked-in seeds stay as they are.
set(work ${BUILD_DIR}/corpus-work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(
    COMMAND ${BUILD_DIR}/${FUZZER} -max_total_time=${SECONDS} -max_len=${MAX_LEN} -rss_limit_mb=1024 -print_final_stats=1
            ${work} ${CORPUS}
    RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
    message(FATAL_ERROR "RunFuzzer: the fuzzer found a fault (exit ${fuzzed})")
endif()
