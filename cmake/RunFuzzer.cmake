# Configures and builds libFuzzer targets with clang in their own folder, then runs each over a copy of
# its seed corpus for a bounded time. Arguments: SOURCE_DIR, BUILD_DIR, C_COMPILER, CXX_COMPILER,
# SECONDS (per target), FUZZERS (the targets, a list with "," between them) and CORPORA (their seed
# folders, a list in the same order), MAX_LEN; optional UBSAN_SUPPRESSIONS (a file; reports it names
# do not stop the run, every other one does).
foreach(v SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER SECONDS FUZZERS CORPORA MAX_LEN)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "RunFuzzer: ${v} not given")
    endif()
endforeach()
string(REPLACE "," ";" fuzzers "${FUZZERS}")
string(REPLACE "," ";" corpora "${CORPORA}")
list(LENGTH fuzzers fuzzer_count)
list(LENGTH corpora corpus_count)
if(NOT fuzzer_count EQUAL corpus_count)
    message(FATAL_ERROR "RunFuzzer: ${fuzzer_count} fuzzers but ${corpus_count} corpora")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "RunFuzzer: configuring the fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j 4 --target ${fuzzers}
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "RunFuzzer: building the fuzz targets failed")
endif()
set(ubsan "halt_on_error=1:print_stacktrace=1")
if(DEFINED UBSAN_SUPPRESSIONS)
    set(ubsan "suppressions=${UBSAN_SUPPRESSIONS}:${ubsan}")
endif()
# Leak suppressions name a frame (QJsonDocument::fromJson, say) that can lie deeper than the short
# allocation stacks a fuzzer keeps by default; keep whole stacks so they match.
set(asan "malloc_context_size=30")
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(asan "$ENV{ASAN_OPTIONS}:${asan}")
endif()
math(EXPR last "${fuzzer_count} - 1")
foreach(i RANGE ${last})
    list(GET fuzzers ${i} fuzzer)
    list(GET corpora ${i} corpus)
    # New inputs go to a working copy; the checked-in seeds stay as they are.
    set(work ${BUILD_DIR}/corpus-work/${fuzzer})
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "UBSAN_OPTIONS=${ubsan}" "ASAN_OPTIONS=${asan}"
                ${BUILD_DIR}/${fuzzer} -max_total_time=${SECONDS} -max_len=${MAX_LEN} -rss_limit_mb=1024
                -print_final_stats=1 ${work} ${corpus}
        WORKING_DIRECTORY ${BUILD_DIR}
        RESULT_VARIABLE fuzzed)
    if(NOT fuzzed EQUAL 0)
        message(FATAL_ERROR "RunFuzzer: ${fuzzer} found a fault (exit ${fuzzed})")
    endif()
endforeach()
